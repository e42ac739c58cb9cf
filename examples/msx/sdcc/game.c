/* SPDX-License-Identifier: 0BSD */
/* An MSX1 cartridge in C for sdcc: the level, kept run-length compressed, is
   unpacked into RAM; its top-left 32 x 24 cells are on the screen, one cell
   further each time a cursor key is pressed. */
#include "rle_decode.h"

/* The BIOS calls of crt0.s. */
void chgmod(unsigned char mode);
unsigned char snsmat(unsigned char row);
void ldirvm(const void* ram, unsigned vram, unsigned count) __sdcccall(0);
void filvrm(unsigned vram, unsigned count, unsigned value) __sdcccall(0);
void wait_frame(void);

#define PATTERNS 0x0000 /* SCREEN 1's tables in VRAM */
#define NAMES 0x1800
#define COLOURS 0x2000
#define LEFT 0x10 /* keyboard row 8: a pressed key's bit is 0 */
#define UP 0x20
#define DOWN 0x40
#define RIGHT 0x80

extern const unsigned char tiles[2048];
extern const unsigned char level1_rle[];
__at(0xC000) unsigned char map[2048];  /* the unpacked level */
__at(0xF3E9) unsigned char colours[3]; /* the ink, paper and border SCREEN sets */

/* Copies the window's 24 rows of 32 cells from the level to the name table. */
static void draw(unsigned char column, unsigned char row) {
    const unsigned char* cells = map + row * 64 + column;
    for (unsigned vram = NAMES; vram < NAMES + 24 * 32; vram += 32, cells += 64) ldirvm(cells, vram, 32);
}

void main(void) {
    unsigned char column = 0, row = 0, keys = 0xFF;
    rle_decode(level1_rle, map);
    colours[0] = 1; /* black ink on white paper, white border */
    colours[1] = 15;
    colours[2] = 15;
    chgmod(1); /* SCREEN 1: 32 x 24 cells of 8 x 8 pixels */
    ldirvm(tiles, PATTERNS, 2048);
    filvrm(COLOURS, 32, 0x1F); /* every tile black (1) on white (15) */
    draw(column, row);
    for (;;) {
        wait_frame();
        const unsigned char now = snsmat(8);
        const unsigned char pressed = ~now & keys; /* down now, not the frame before */
        keys = now;
        if ((pressed & LEFT) && column > 0) --column;
        if ((pressed & RIGHT) && column < 64 - 32) ++column;
        if ((pressed & UP) && row > 0) --row;
        if ((pressed & DOWN) && row < 32 - 24) ++row;
        if (pressed & (LEFT | RIGHT | UP | DOWN)) draw(column, row);
    }
}
