// SPDX-License-Identifier: 0BSD
/* A game in C for sdcc -mz80 that decodes its level into RAM at start. */
#include "level1_rle.h"
#include "rle_decode.h"
#include "tiles_sdas.h"

unsigned char map[2048];

void load_level(void) { rle_decode(level1_rle, map); }

void main(void) {
    load_level();
    for (;;) {
    }
}
