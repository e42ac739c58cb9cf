; SPDX-License-Identifier: 0BSD
; A game for GNU as whose levels stand behind one table; it decodes the first
; into RAM at start, through the table.
        .globl  map
map = 0x8000                    ; the decoded level, 2048 bytes of RAM

start:
        call    load_level
loop:   halt
        jr      loop

load_level:
        ld      hl,(levels)     ; the table's first word: where level 1's data is
        ld      de,map
        jp      rle_decode

        .include "rle_decode_gas.s"
        .include "levels.s"
