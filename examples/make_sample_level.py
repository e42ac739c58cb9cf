#!/usr/bin/env python3
# SPDX-License-Identifier: 0BSD
"""Writes sample_level.txt, a small level drawn with the default tile sheet: a walled room
with a floor, a pool and spikes, platforms, a ladder, a door and a title in a frame."""
from pathlib import Path

COLUMNS, ROWS = 64, 32

# Tile numbers of the default sheet.
SOLID, BRICK, DARK_BRICK, BLOCK, GROUND, GROUND_TOP = 1, 2, 3, 4, 5, 6
PLATFORM, LADDER, CHAIN, SPIKES, WATER, CRATE = 8, 9, 10, 11, 13, 15
DOOR = ((16, 17), (32, 33))
KEY, COIN, HEART, GEM, FLAG, PLAYER, SLIME, BAT, GHOST, SPRING = 18, 19, 20, 21, 23, 24, 27, 28, 29, 36
FRAME = ((48, 49, 50), (64, 65, 66), (80, 81, 82))  # thin frame: corners, sides, inside
DIGITS, LETTERS_A_P, LETTERS_Q_Z = 96, 112, 128


def glyph(ch):
    if ch == " ":
        return 0  # tile 0, the blank one, so that the level reads back from its picture
    if ch.isdigit():
        return DIGITS + int(ch)
    return LETTERS_A_P + ord(ch) - ord("A") if ch <= "P" else LETTERS_Q_Z + ord(ch) - ord("Q")


def build():
    level = [[0] * COLUMNS for _ in range(ROWS)]

    def put(c, r, tile):
        level[r][c] = tile

    def row_of(r, c0, c1, tile):
        for c in range(c0, c1 + 1):
            put(c, r, tile)

    def column_of(c, r0, r1, tile):
        for r in range(r0, r1 + 1):
            put(c, r, tile)

    # The room: a ceiling, brick walls, a floor over ground, with a pool in it.
    row_of(0, 0, COLUMNS - 1, SOLID)
    column_of(0, 1, 30, BRICK)
    column_of(COLUMNS - 1, 1, 30, BRICK)
    row_of(30, 1, COLUMNS - 2, GROUND_TOP)
    row_of(30, 24, 29, WATER)
    row_of(31, 0, COLUMNS - 1, GROUND)

    # The title in a frame.
    title = " NIVEAU 1 "
    left, top, right = 3, 2, 3 + len(title) + 1
    put(left, top, FRAME[0][0])
    row_of(top, left + 1, right - 1, FRAME[0][1])
    put(right, top, FRAME[0][2])
    put(left, top + 1, FRAME[1][0])
    for i, ch in enumerate(title):
        put(left + 1 + i, top + 1, glyph(ch))
    put(right, top + 1, FRAME[1][2])
    put(left, top + 2, FRAME[2][0])
    row_of(top + 2, left + 1, right - 1, FRAME[2][1])
    put(right, top + 2, FRAME[2][2])

    # Platforms, low to high, and the ladder up to the block platform.
    row_of(24, 6, 13, PLATFORM)
    for c in (7, 9, 11):
        put(c, 23, COIN)
    row_of(20, 30, 38, BLOCK)
    column_of(39, 20, 29, LADDER)
    put(33, 19, FLAG)
    row_of(16, 44, 54, PLATFORM)
    put(50, 15, KEY)
    row_of(12, 18, 26, DARK_BRICK)
    put(22, 11, GEM)
    column_of(27, 1, 6, CHAIN)
    put(60, 6, HEART)

    # On the floor: the player's start, a spring, crates, spikes, an enemy and the way out.
    put(3, 29, PLAYER)
    put(16, 29, SPRING)
    row_of(29, 20, 21, CRATE)
    put(20, 28, CRATE)
    row_of(29, 42, 44, SPIKES)
    put(48, 29, SLIME)
    put(35, 8, BAT)
    put(54, 10, GHOST)
    for dr, pair in enumerate(DOOR):
        for dc, tile in enumerate(pair):
            put(59 + dc, 28 + dr, tile)
    return level


def main():
    lines = ("".join("%03d" % v for v in row) for row in build())
    text = "".join(line + "\r\n" for line in lines)
    (Path(__file__).resolve().parent / "sample_level.txt").write_bytes(text.encode("ascii"))


if __name__ == "__main__":
    main()
