// --from-label names the table of pointers, which holds no numbers
const unsigned char lv_0[4] = {200, 0, 1, 0};
const unsigned char *const lv[] = {lv_0};
