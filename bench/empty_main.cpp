// SPDX-License-Identifier: GPL-2.0-or-later
// The smallest C++ program, built with the project's flags: what starting and
// ending a process costs here; linked as tuilage-asm is, the floor it is timed against.
int main() { return 0; }
