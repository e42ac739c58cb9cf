; SPDX-License-Identifier: 0BSD
; An MSX1 cartridge for GNU as: the level's top-left 32 x 24 cells on the
; screen, one cell further each time a cursor key is pressed.

CHGMOD  = 0x005F                ; BIOS: screen mode A
FILVRM  = 0x0056                ; BIOS: fill BC bytes of VRAM at HL with A
LDIRVM  = 0x005C                ; BIOS: copy BC bytes from HL to VRAM at DE
SNSMAT  = 0x0141                ; BIOS: keyboard row A, a pressed key's bit 0
FORCLR  = 0xF3E9                ; the colours SCREEN sets: ink, paper, border
PATTERNS = 0x0000               ; SCREEN 1's tables in VRAM
NAMES   = 0x1800
COLOURS = 0x2000

column  = 0xD000                ; the window's top-left cell in the level
row     = 0xD001
keys    = 0xD002                ; keyboard row 8 as read the frame before

header: .ascii  "AB"            ; a cartridge, started at init
        .dw     init
        .dw     0,0,0,0,0,0

init:   ld      hl,0x0F01       ; black ink on white paper,
        ld      (FORCLR),hl
        ld      a,15            ; white border
        ld      (FORCLR+2),a
        ld      a,1
        call    CHGMOD          ; SCREEN 1: 32 x 24 cells of 8 x 8 pixels
        ld      hl,tiles
        ld      de,PATTERNS
        ld      bc,2048
        call    LDIRVM          ; the sheet's 256 tiles
        ld      hl,COLOURS
        ld      bc,32
        ld      a,0x1F          ; every tile black (1) on white (15)
        call    FILVRM
        xor     a
        ld      (column),a
        ld      (row),a
        dec     a
        ld      (keys),a
        call    draw

loop:   ei
        halt                    ; once a frame
        ld      a,8
        call    SNSMAT          ; right, down, up, left in bits 7 to 4
        ld      hl,keys
        ld      b,(hl)
        ld      (hl),a
        cpl
        and     b               ; 1: pressed now, not the frame before
        ld      c,a
        ld      hl,column
        bit     4,c             ; left
        jr      z,1f
        ld      a,(hl)
        or      a
        jr      z,1f
        dec     (hl)
1:      bit     7,c             ; right, up to column 64 - 32
        jr      z,2f
        ld      a,(hl)
        cp      32
        jr      nc,2f
        inc     (hl)
2:      ld      hl,row
        bit     5,c             ; up
        jr      z,3f
        ld      a,(hl)
        or      a
        jr      z,3f
        dec     (hl)
3:      bit     6,c             ; down, up to row 32 - 24
        jr      z,4f
        ld      a,(hl)
        cp      8
        jr      nc,4f
        inc     (hl)
4:      ld      a,c
        and     0xF0
        call    nz,draw
        jr      loop

; Copies the window's 24 rows of 32 cells from the level to the name table.
draw:   ld      a,(row)
        ld      l,a
        ld      h,0
        add     hl,hl           ; row * 64
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      a,(column)
        ld      e,a
        ld      d,0
        add     hl,de
        ld      de,level1
        add     hl,de
        ld      de,NAMES
        ld      b,24
5:      push    bc
        push    hl
        push    de
        ld      bc,32
        call    LDIRVM
        pop     hl
        ld      bc,32
        add     hl,bc
        ex      de,hl           ; the next row of the screen
        pop     hl
        ld      bc,64
        add     hl,bc           ; and of the level
        pop     bc
        djnz    5b
        ret

        .include "tiles.s"
        .include "level1.s"
