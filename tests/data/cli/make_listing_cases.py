#!/usr/bin/env python3
"""Writes the golden cases of `tuilage-asm untiles` (untiles/CASE.asm with CASE.err) and of
`tuilage-asm unlevel` (unlevel/CASE.asm with CASE.txt or CASE.err). Each expectation comes from
the numbers the case was built from, never from running the tool. The error texts name the
case as CASE.asm; the test puts the path it ran with in its place. Run again after a change."""
from pathlib import Path

HERE = Path(__file__).resolve().parent
COLUMNS, ROWS = 64, 32


def err(name, line, text):
    where = "%s.asm:%d" % (name, line) if line else "%s.asm" % name
    text = "tuilage-asm: %s: %s" % (where, text)
    # The error box's rule: a full stop after a character that sorts after ".".
    return (text + ("." if text[-1] > "." else "") + "\n").encode("ascii")


def tile_listing(count):
    """count bytes as a gas tile listing: a header every eight bytes."""
    out = []
    for i in range(count):
        if i % 8 == 0:
            out.append(";(%d,%d)\n" % (i // 8 % 16, i // 128))
        out.append("     .db %%%s\n" % format(i * 37 % 256, "08b"))
    return "".join(out)


def level_listing(cells, directive=".db", label=None):
    out = [label + ":\n"] if label else []
    for r in range(ROWS):
        out.append(";line %d\n" % r)
        row = cells[r * COLUMNS:(r + 1) * COLUMNS]
        for q in range(4):
            out.append(directive + " " + ",".join(str(v) for v in row[16 * q:16 * q + 16]) + "\n")
    return "".join(out)


def level_file(cells):
    def field(v):
        return "%03d" % v if v >= 0 else "-%02d" % -v
    return b"".join("".join(field(v) for v in cells[r * COLUMNS:(r + 1) * COLUMNS]).encode() + b"\r\n"
                    for r in range(ROWS))


def untiles_cases():
    yield "bad_digit", ";(0,0)\n     .db %01100001\n     .db %0110002\n", err("bad_digit", 3, "'%0110002' is not a number")
    yield "above_255", ".db 255,256\n", err("above_255", 1, "'256' is not a byte (0 to 255)")
    yield "negative", "  .db 0, -1\n", err("negative", 1, "'-1' is not a byte (0 to 255)")
    huge = "0x1" + "0" * 50
    yield "huge", ".db %s\n" % huge, err("huge", 1, "'%s...' is not a byte (0 to 255)" % huge[:40])
    yield "too_many", tile_listing(2049), err("too_many", 2049 + 257, "more than 256 tiles (2048 bytes)")
    yield "other_directive", "    .area _CODE\n.db 1\n", err("other_directive", 1, "expected .db, db, defb or .byte, found '.area'")
    yield "word_directive", ".db 1\n.dw 1\n", err("word_directive", 2, "expected .db, db, defb or .byte, found '.dw'")
    yield "label_without_colon", "tiles .db 1\n", err("label_without_colon", 1, "expected .db, db, defb or .byte, found 'tiles'")
    yield "instruction", "tiles:\n    ld a,(hl)\n", err("instruction", 2, "expected .db, db, defb or .byte, found 'ld'")
    yield "trailing_comma", ".db 1,2,\n", err("trailing_comma", 1, "expected a number after ','")
    yield "empty_value", ".db 1,,2\n", err("empty_value", 1, "expected a number after ','")
    yield "no_values", "  .db ; nothing\n", err("no_values", 1, "expected a number after '.db'")
    yield "missing_comma", ".db 1 2\n", err("missing_comma", 1, "expected ',' between numbers, found '2'")
    yield "string", '.db "AB"\n', err("string", 1, "'\"AB\"' is not a number")
    yield "hex_without_digits", ".db 0x\n", err("hex_without_digits", 1, "'0x' is not a number")
    yield "control_byte", ".db 1\x01\n", err("control_byte", 1, "'1\\x01' is not a number")
    yield "lone_cr_lines", ".db 1\r.db 2\r\n;\r.db 3x\n", err("lone_cr_lines", 4, "'3x' is not a number")
    yield "comments_only", "; a tile listing\n\n;(0,0)\n", err("comments_only", 0, "no bytes, not a tile listing")
    yield "empty", "", err("empty", 0, "no bytes, not a tile listing")


def unlevel_cases():
    varied = [(c * 7 + r * 13) % 256 for r in range(ROWS) for c in range(COLUMNS)]
    yield "gas_listing", level_listing(varied), level_file(varied)
    yield "pasmo_with_label", level_listing(varied, "db", "level1"), level_file(varied)
    wide = list(varied)
    wide[0], wide[1], wide[2], wide[63] = -99, 999, -5, 300
    yield "numbers_a_file_keeps", level_listing(wide), level_file(wide)
    # One number a line in every notation, labels and comments between them.
    lines = ["lvl::", "  ; hex, binary, decimal"]
    forms = [lambda v: "0x%02X" % v, lambda v: "$%x" % v, lambda v: "0%xh" % v, lambda v: "%%%s" % format(v, "b"),
             lambda v: "0b%s" % format(v, "08b"), lambda v: "%sB" % format(v, "b"), lambda v: "%d" % v]
    directives = [".db", "DB", "defb", ".BYTE", "Db", ".byte", "DEFB"]
    for i, v in enumerate(varied):
        lines.append("\t%s %s ; cell %d" % (directives[i % 7], forms[i % 7](v), i))
        if i % 100 == 0:
            lines.append("")
    yield "every_notation", "\r\n".join(lines) + "\r\n", level_file(varied)
    yield "too_few", level_listing(varied)[:-len(",%d\n" % varied[-1])] + "\n", \
        err("too_few", 160, "found 2047 of the 2048 numbers a level has (64 x 32 cells)")
    yield "too_many", level_listing(varied) + ".db 0\n", err("too_many", 161, "more than 2048 numbers (64 x 32 cells)")
    yield "above_999", ".db 1,1000\n", err("above_999", 1, "'1000' cannot be kept in a level file (-99 to 999)")
    yield "below_minus_99", ".db -100\n", err("below_minus_99", 1, "'-100' cannot be kept in a level file (-99 to 999)")
    yield "bad_line", ";line 0\n.db 1,2\nlevel .db 3\n", err("bad_line", 3, "expected .db, db, defb or .byte, found 'level'")
    yield "empty", "", err("empty", 1, "found 0 of the 2048 numbers a level has (64 x 32 cells)")


def write(folder, cases, ok_ext):
    folder.mkdir(exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, text, expected in cases:
        (folder / (name + ".asm")).write_bytes(text.encode("latin-1"))
        ext = ".err" if expected.startswith(b"tuilage-asm: ") else ok_ext
        (folder / (name + ext)).write_bytes(expected)


write(HERE / "untiles", untiles_cases(), ".png")
write(HERE / "unlevel", unlevel_cases(), ".txt")
