; SPDX-License-Identifier: 0BSD
; A game for GNU as whose level, entities and tile flags come from one Tiled
; map: at start it finds the first door among the entities.
start:  ld      hl,things       ; the count, then x, y, kind and hp a record
        ld      b,(hl)
        inc     hl
find:   inc     hl              ; past x
        inc     hl              ; past y
        ld      a,(hl)          ; the kind
        inc     hl
        inc     hl              ; past hp
        cp      things_KIND_door
        jr      z,found
        djnz    find
found:  ld      a,(flags+2)     ; tile 2's flags: flags_SOLID set
loop:   halt
        jr      loop

        .include "world_level.s"
        .include "world_things.s"
        .include "world_flags.s"
