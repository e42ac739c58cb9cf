const unsigned char level[3] = {
    1, 2,
    /* not closed
