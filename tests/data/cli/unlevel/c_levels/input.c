// Two run-length levels behind one table, as a C source holds them
#include "levels.h"

const unsigned char lv_0[4] = {
    // run-length level, 4 bytes for 2048 (rle_decode decodes it)
    200,0,1,0,
};
/* Octal, as C reads it: 0310 is 200. */
const unsigned char lv_1[4] = {
    // run-length level, 4 bytes for 2048 (rle_decode decodes it)
    0310, 0, 03, 0u,
};

const unsigned char *const lv[] = {lv_0, lv_1};
const unsigned int lv_count = 2;
