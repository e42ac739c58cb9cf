// The declarations of input.c, written with it by tuilage-asm
#ifndef TUILAGE_INPUT_H
#define TUILAGE_INPUT_H

extern const unsigned char tiles[2048];

#endif
