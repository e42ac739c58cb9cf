; SPDX-License-Identifier: 0BSD
; The start of an MSX1 cartridge in C for sdcc: its header at 4000h, C's
; initialised globals set up, then main; and the BIOS calls game.c makes.

CHGMOD  = 0x005F                ; screen mode A
FILVRM  = 0x0056                ; fill BC bytes of VRAM at HL with A
LDIRVM  = 0x005C                ; copy BC bytes from HL to VRAM at DE
SNSMAT  = 0x0141                ; keyboard row A, a pressed key's bit 0

        .module crt0
        .globl  _main
        .globl  l__INITIALIZER, s__INITIALIZER, s__INITIALIZED

        .area   _HEADER (ABS)
        .org    0x4000
        .ascii  "AB"            ; a cartridge, started at init
        .dw     init
        .dw     0,0,0,0,0,0

        ; The areas in the order the linker lays them out: code and
        ; constants from --code-loc, variables from --data-loc.
        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP

        .area   _CODE
init:   call    gsinit
        call    _main
1$:     jr      1$

; void chgmod(unsigned char mode): mode in A.
_chgmod::
        push    ix              ; C keeps its frame in IX
        call    CHGMOD
        pop     ix
        ret

; unsigned char snsmat(unsigned char row): row in A, the keys in A.
_snsmat::
        push    ix
        call    SNSMAT
        pop     ix
        ret

; void ldirvm(const void* ram, unsigned vram, unsigned count) __sdcccall(0):
; the arguments on the stack, left for the caller to drop.
_ldirvm::
        pop     af              ; the return address
        pop     hl
        pop     de
        pop     bc
        push    bc
        push    de
        push    hl
        push    af
        push    ix
        call    LDIRVM
        pop     ix
        ret

; void filvrm(unsigned vram, unsigned count, unsigned value) __sdcccall(0).
_filvrm::
        pop     af
        pop     hl
        pop     bc
        pop     de
        push    de
        push    bc
        push    hl
        push    af
        ld      a,e
        push    ix
        call    FILVRM
        pop     ix
        ret

; void wait_frame(void): until the next frame begins.
_wait_frame::
        ei
        halt
        ret

        .area   _GSINIT
gsinit: ld      bc,#l__INITIALIZER
        ld      a,b
        or      a,c
        jr      z,2$
        ld      de,#s__INITIALIZED
        ld      hl,#s__INITIALIZER
        ldir                    ; the initial values of C's globals
2$:
        .area   _GSFINAL
        ret
