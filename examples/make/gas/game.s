; SPDX-License-Identifier: 0BSD
; A game for GNU as: its code, then the data tuilage-asm writes.
start:  ld      hl,level1       ; the level's cells, row by row
        ld      de,tiles        ; the tiles, 8 bytes each
loop:   halt
        jr      loop

        .include "tiles.s"
        .include "level1.s"
