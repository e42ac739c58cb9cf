#!/usr/bin/env python3
"""Writes the golden cases of `tuilage-asm level` (level/CASE/: input.txt with output.asm and
the warnings in stderr, or the error in stderr) and the assembler fixture ../z80/all_bytes.txt.
Each expectation comes from the cells the case was built from, never from running the tool.
Run it again after changing a case."""
import shutil
from pathlib import Path

HERE = Path(__file__).resolve().parent
LEVEL = HERE / "level"
Z80 = HERE.parent / "z80"

COLUMNS, ROWS = 64, 32
CRLF = b"\r\n"


def field(value):
    """A cell as the level file writes it: three digits, or "-" and two digits."""
    if 0 <= value <= 999:
        return "%03d" % value
    if -99 <= value < 0:
        return "-%02d" % -value
    raise ValueError(value)


def grid_of(rule):
    return [[rule(c, r) for c in range(COLUMNS)] for r in range(ROWS)]


def varied_grid():
    return grid_of(lambda c, r: (c * 7 + r * 13) % 256)


def line_of(values):
    return "".join(field(v) for v in values).encode("latin-1")


def level_text(lines, ends=None):
    """Joins the lines with the given line ends (CR LF after every line by default)."""
    ends = ends or [CRLF] * len(lines)
    return b"".join(line + end for line, end in zip(lines, ends))


def listing(grid):
    """The level listing of a grid: a header per row and four .db lines of sixteen numbers."""
    out = []
    for r, row in enumerate(grid):
        out.append(";line %d\n" % r)
        for q in range(4):
            out.append(".db " + ",".join(str(v) for v in row[16 * q:16 * q + 16]) + "\n")
    return "".join(out).encode("ascii")


INPUT = "input.txt"


def not_an_integer(column, row, text):
    """The error of the first field that is not a number, at its line and cell."""
    return ("tuilage-asm: %s:%d: cell (%d, %d): '%s' n'est pas une valeur entière correcte.\n"
            % (INPUT, row + 1, column, row, text)).encode("utf-8")


def not_a_level_file(text):
    return ("tuilage-asm: %s: not a tuilage level file: line 1 is '%s', not the 64 numbers of a level's "
            "first row.\n" % (INPUT, text)).encode("utf-8")


def warnings(grid):
    """What level says of the cells that are not bytes, row after row."""
    return "".join("tuilage-asm: warning: %s:%d: cell (%d, %d) holds %d, which is not a byte (0 to 255)\n"
                   % (INPUT, r + 1, c, r, v) for r, row in enumerate(grid) for c, v in enumerate(row)
                   if not 0 <= v <= 255).encode("ascii")


def with_fields(grid, replaced):
    """The grid's lines, with some fields written differently: {(column, row): bytes}."""
    lines = []
    for r, row in enumerate(grid):
        parts = [field(v).encode("latin-1") for v in row]
        for (c, rr), text in replaced.items():
            if rr == r:
                parts[c] = text
        lines.append(b"".join(parts))
    return lines


def cases():
    zero = grid_of(lambda c, r: 0)
    varied = varied_grid()
    lines = [line_of(row) for row in varied]

    yield "fresh", level_text([line_of(row) for row in zero]), zero
    yield "varied", level_text(lines), varied

    # 300 lies past the sheet, "-05" is how the file writes -5; 100 and 10 are the width edges.
    wide = varied_grid()
    for (c, r), v in {(0, 0): 300, (1, 0): -5, (2, 0): 100, (3, 0): 10, (4, 0): 9, (5, 3): -99,
                      (10, 10): -1, (20, 20): 256, (63, 31): 999}.items():
        wide[r][c] = v
    yield "wide_values", level_text([line_of(row) for row in wide]), wide

    hexes = {(0, 2): (b"$1F", 31), (1, 2): (b" x1", 1), (2, 2): (b"0x5", 5), (3, 2): (b"X0a", 10),
             (4, 2): (b"0XF", 15), (5, 2): (b"$ff", 255), (6, 2): (b"xFF", 255), (7, 2): (b" 42", 42),
             (8, 2): (b"  7", 7), (9, 2): (b"+12", 12), (10, 2): (b"+07", 7), (11, 2): (b"-00", 0),
             (12, 2): (b" -5", -5), (63, 2): (b"$00", 0), (30, 17): (b"x10", 16)}
    grid = varied_grid()
    for (c, r), (_, v) in hexes.items():
        grid[r][c] = v
    yield "other_notations", level_text(with_fields(varied, {k: t for k, (t, _) in hexes.items()})), grid

    # A UTF-8 mark some editors put first is no part of the first field.
    yield "byte_order_mark", b"\xef\xbb\xbf" + level_text(lines), varied
    yield "lf_ends", level_text(lines, [b"\n"] * ROWS), varied
    yield "cr_ends", level_text(lines, [b"\r"] * ROWS), varied
    # Every kind of end in turn, and a last line without any.
    mixed = [[CRLF, b"\n", b"\r"][r % 3] for r in range(ROWS - 1)] + [b""]
    yield "mixed_ends", level_text(lines, mixed), varied
    # LF then CR is two ends: an empty row 1, whose first field stops the load.
    yield "lf_then_cr", level_text(lines, [b"\n\r"] + [CRLF] * (ROWS - 1)), not_an_integer(0, 1, "")

    # Short lines: the last field is what remains, down to nothing.
    short = varied_grid()
    short[4][63] = 42
    yield "short_191", level_text(lines[:4] + [lines[4][:189] + b"42"] + lines[5:]), short
    short = varied_grid()
    short[9][63] = 7
    yield "short_190", level_text(lines[:9] + [lines[9][:189] + b"7"] + lines[10:]), short
    yield "short_189", level_text(lines[:9] + [lines[9][:189]] + lines[10:]), not_an_integer(63, 9, "")
    yield "letters", level_text(lines[:6] + [lines[6][:189] + b"ab"] + lines[7:]), not_an_integer(63, 6, "ab")

    yield "lines_31", level_text(lines[:31]), not_an_integer(0, 31, "")
    yield "single_line", lines[0], not_an_integer(0, 1, "")
    yield "empty_file", b"", not_a_level_file("")

    # Text past the 192nd character and past the 32nd line is never read.
    extra = [line + b"junk!" for line in lines]
    extra[0] = lines[0] + b"x" * 5000
    yield "ignored_text", level_text(extra + [b"not a level line", b"$$$"]), varied

    yield "blank_inside", level_text(with_fields(varied, {(5, 3): b"1 2"})), not_an_integer(5, 3, "1 2")
    yield "blank_at_end", level_text(with_fields(varied, {(5, 3): b"12 "})), not_an_integer(5, 3, "12 ")
    yield "bad_hex", level_text(with_fields(varied, {(0, 0): b"$1G"})), not_an_integer(0, 0, "$1G")
    yield "sign_only", level_text(with_fields(varied, {(63, 31): b"  -"})), not_an_integer(63, 31, "  -")
    # The byte 0xE9 of a Latin-1 file is quoted as the character é.
    yield "latin1_field", level_text(with_fields(varied, {(40, 20): b"1\xe92"})), not_an_integer(40, 20, "1é2")
    # Every byte of the field is quoted, a NUL byte too (escaped, as every control character is), and
    # the text goes on after it.
    yield "nul_byte_field", level_text(with_fields(varied, {(0, 3): b"1\x002"})), not_an_integer(0, 3, "1\\x002")
    # Rows are read one after the other: the bad field of row 5 is met before that of row 6.
    yield "first_bad_field", level_text(with_fields(varied, {(50, 5): b"1x1", (3, 6): b"zzz"})), \
        not_an_integer(50, 5, "1x1")


def main():
    for name, text, expected in cases():
        case = LEVEL / name
        if case.exists():
            shutil.rmtree(case)
        case.mkdir(parents=True)
        (case / INPUT).write_bytes(text)
        if isinstance(expected, bytes):
            (case / "stderr").write_bytes(expected)
            continue
        (case / "output.asm").write_bytes(listing(expected))
        if warnings(expected):
            (case / "stderr").write_bytes(warnings(expected))

    # Every byte value eight times, in an order that shows a swapped row or column.
    Z80.mkdir(parents=True, exist_ok=True)
    all_bytes = grid_of(lambda c, r: ((r * COLUMNS + c) * 157) % 256)
    (Z80 / "all_bytes.txt").write_bytes(level_text([line_of(row) for row in all_bytes]))


if __name__ == "__main__":
    main()
