; SPDX-License-Identifier: 0BSD
; A game for pasmo: its code, then the data tuilage-asm writes.
        org     0
start:  ld      hl,level1
        ld      de,tiles
loop:   halt
        jr      loop

        include "tiles_pasmo.asm"
level1: incbin  "level1.bin"
