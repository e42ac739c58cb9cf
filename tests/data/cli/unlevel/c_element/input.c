// a level
const unsigned char level[3] = {
    1, two, 3,
};
