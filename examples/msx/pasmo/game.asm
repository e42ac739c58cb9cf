; SPDX-License-Identifier: 0BSD
; An MSX1 cartridge for pasmo: the level's top-left 32 x 24 cells on the
; screen, one cell further each time a cursor key is pressed.

CHGMOD  equ     005Fh           ; BIOS: screen mode A
FILVRM  equ     0056h           ; BIOS: fill BC bytes of VRAM at HL with A
LDIRVM  equ     005Ch           ; BIOS: copy BC bytes from HL to VRAM at DE
SNSMAT  equ     0141h           ; BIOS: keyboard row A, a pressed key's bit 0
FORCLR  equ     0F3E9h          ; the colours SCREEN sets: ink, paper, border
PATTERNS equ    0000h           ; SCREEN 1's tables in VRAM
NAMES   equ     1800h
COLOURS equ     2000h

column  equ     0D000h          ; the window's top-left cell in the level
row     equ     0D001h
keys    equ     0D002h          ; keyboard row 8 as read the frame before

        org     4000h
header: db      "AB"            ; a cartridge, started at init
        dw      init
        dw      0,0,0,0,0,0

init:   ld      hl,0F01h        ; black ink on white paper,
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
        ld      a,1Fh           ; every tile black (1) on white (15)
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
        jr      z,not_left
        ld      a,(hl)
        or      a
        jr      z,not_left
        dec     (hl)
not_left:
        bit     7,c             ; right, up to column 64 - 32
        jr      z,not_right
        ld      a,(hl)
        cp      32
        jr      nc,not_right
        inc     (hl)
not_right:
        ld      hl,row
        bit     5,c             ; up
        jr      z,not_up
        ld      a,(hl)
        or      a
        jr      z,not_up
        dec     (hl)
not_up:
        bit     6,c             ; down, up to row 32 - 24
        jr      z,not_down
        ld      a,(hl)
        cp      8
        jr      nc,not_down
        inc     (hl)
not_down:
        ld      a,c
        and     0F0h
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
draw_row:
        push    bc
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
        djnz    draw_row
        ret

        include "tiles_pasmo.asm"
level1: incbin  "level1.bin"
        ds      8000h - $, 0FFh ; padded to 16 KiB
