// A font beside code: only the array asked for is read.
#include <stdint.h>

static const uint8_t font[16] = {
    0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00, /* A */
    0x7C, 0x66, 0x66, 0x7C, 0x66, 0x66, 0x7C, 0x00, /* B */
};

int width(const char *s)
{
    int n = 0;
    while (*s++) { n += 8; }
    return n;
}

const unsigned char other[2] = {1, 2};
