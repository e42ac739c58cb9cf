;--------------------------------------------------------
; File Created by SDCC : free open source ANSI-C Compiler
;--------------------------------------------------------
	.module tiles
	.optsdcc -mz80
	
	.globl _tiles
	.area _DATA
	.area _INITIALIZED
	.area _DABS (ABS)
	.area _HOME
	.area _GSINIT
	.area _GSFINAL
	.area _GSINIT
	.area _HOME
	.area _HOME
	.area _CODE
	.area _CODE
LIMIT = 5
_tiles:
	.db #0x3c	; 60
	.db #0x42	; 66
	.db #0xa5	; 165
	.db #0x81	; 129
	.db #0xa5	; 165
	.db #0x99	; 153
	.db #0x42	; 66
	.db #0x3c	; 60
	.db #0x18	; 24
	.db #0x24	; 36
	.db #0x42	; 66
	.db #0x7e	; 126
	.db #0x42	; 66
	.db #0x42	; 66
	.db #0x42	; 66
	.db #0x00	; 0
	.db #10, #0b101, #0x1F
	.area _INITIALIZER
	.area _CABS (ABS)
