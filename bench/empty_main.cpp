// The smallest C++ program, built with the project's flags: what starting and
// ending a process costs here, the floor tuilage-asm is timed against.
int main() { return 0; }
