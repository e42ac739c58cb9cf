// The declarations of input.c, written with it by tuilage-asm
#ifndef TUILAGE_INPUT_H
#define TUILAGE_INPUT_H

extern const unsigned char lv_0[2048];
extern const unsigned char lv_1[2048];
extern const unsigned char* const lv[2];
#define lv_count 2

#endif
