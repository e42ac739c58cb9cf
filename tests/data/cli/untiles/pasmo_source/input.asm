; sprites for the game
	org 8000h
SPRITES EQU 1
WIDTH EQU 8
SIZE: equ 8
SPRITE	DEFB #3C,&42,165,10000001b
	DEFB #a5,&99
	include "more.asm"
MORE db $42, 03Ch
	end
anything after END is not read
