; SPDX-License-Identifier: 0BSD
; A game for z80asm: its code, then the data tuilage-asm writes.
start:  ld      hl,level1
        ld      de,tiles
loop:   halt
        jr      loop

tiles:  incbin  "tiles.bin"
        include "level1_z80asm.asm"
