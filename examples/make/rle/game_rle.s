; SPDX-License-Identifier: 0BSD
; A game for GNU as that decodes its level into RAM at start.
        .globl  map
map = 0x8000                    ; the decoded level, 2048 bytes of RAM

start:
        call    load_level
loop:   halt
        jr      loop

load_level:
        ld      hl,level1_rle
        ld      de,map
        jp      rle_decode

        .include "rle_decode_gas.s"
        .include "level1_rle.s"
