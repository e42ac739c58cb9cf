#!/usr/bin/env python3
"""Writes the golden cases of the commands that read a source, one folder CASE each, laid out as
README.md says: `tuilage-asm untiles` (untiles/CASE/input.asm, output.png the sheet),
`unlevel` (unlevel/CASE/input.asm, output.txt the level file) and `tiles` (tiles/CASE/input.bmp,
.png, .ico or .emf, output.bin the 2048 bytes of `tiles -f bin`), with stderr and flags where the
case has them. Each expectation comes from the numbers or pixels the case was built from, never
from running the tool. The cases written by hand beside these are left as they are. Run again
after a change."""
import shutil
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
COLUMNS, ROWS = 64, 32
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
# tiles writes the sheet's bytes raw, to be compared with the pixels they come from.
TILE_BYTES = b"-f\nbin\n"


def diagnostic(name, line, text, warning=False):
    where = "%s:%d" % (name, line) if line else name
    if warning:
        return "tuilage-asm: warning: %s: %s\n" % (where, text)
    text = "tuilage-asm: %s: %s" % (where, text)
    # The error box's rule: a full stop after a character that sorts after ".".
    return text + ("." if text[-1] > "." else "") + "\n"


LISTING = "input.asm"


def err(line, text):
    return diagnostic(LISTING, line, text).encode("ascii")


def warnings(*lines):
    return "".join(lines).encode("ascii")


def warn(name, line, text):
    return diagnostic(name, line, text, warning=True)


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


def sheet_png(numbers):
    """The sheet a tile listing of these numbers reads back to: tile t at (t % 16, t // 16), a set
    bit black, every byte past the numbers white."""
    tiles = bytes(numbers) + bytes(2048 - len(numbers))
    return png(128, 128, lambda x, y: BLACK if tiles[(y // 8 * 16 + x // 8) * 8 + y % 8] & (0x80 >> x % 8)
               else WHITE)


# Sources as people have them, with the bytes they hold.
SPRITE = [0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C]
FONT = [[0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00],   # A
        [0x7C, 0x42, 0x42, 0x7C, 0x42, 0x42, 0x7C, 0x00],   # B
        [0x3C, 0x42, 0x40, 0x40, 0x40, 0x42, 0x3C, 0x00]]   # C
LEVEL1 = [(c * 7 + r * 13) % 256 for r in range(ROWS) for c in range(COLUMNS)]
LEVEL2 = [(c + r) % 3 for r in range(ROWS) for c in range(COLUMNS)]


def pasmo_source():
    """An old pasmo-style source: origin, constants, labels without colons, #FF and &FF."""
    lines = ["; sprites for the game", "\torg 8000h", "SPRITES EQU 1", "WIDTH EQU 8", "SIZE: equ 8",
             "SPRITE\tDEFB #%02X,&%02X,%d,%s" % (SPRITE[0], SPRITE[1], SPRITE[2], format(SPRITE[3], "08b") + "b"),
             "\tDEFB #%02x,&%02x" % (SPRITE[4], SPRITE[5]), "\tinclude \"more.asm\"",
             "MORE db $%02X, 0%02Xh" % (SPRITE[6], SPRITE[7]), "\tend", "anything after END is not read"]
    return "\r\n".join(lines) + "\r\n"


def sdcc_source():
    """What sdcc -mz80 -S writes for const unsigned char tiles[] = {...}."""
    out = [";--------------------------------------------------------",
           "; File Created by SDCC : free open source ANSI-C Compiler",
           ";--------------------------------------------------------",
           "\t.module tiles", "\t.optsdcc -mz80", "\t", "\t.globl _tiles",
           "\t.area _DATA", "\t.area _INITIALIZED", "\t.area _DABS (ABS)", "\t.area _HOME",
           "\t.area _GSINIT", "\t.area _GSFINAL", "\t.area _GSINIT", "\t.area _HOME", "\t.area _HOME",
           "\t.area _CODE", "\t.area _CODE", "LIMIT = 5", "_tiles:"]
    for v in SPRITE + FONT[0]:
        out.append("\t.db #0x%02x\t; %d" % (v, v))
    # By hand: sdas's "#" before a decimal number.
    out.append("\t.db #10, #0b101, #0x1F")
    out += ["\t.area _INITIALIZER", "\t.area _CABS (ABS)"]
    return "\n".join(out) + "\n"


def star_source():
    lines = ["*****************************", "* the player sprite", "*****************************",
             "player:", "    db %s" % ",".join(str(v) for v in SPRITE), "* end of the sprite"]
    return "\n".join(lines) + "\n"


def game_source():
    """One source with code, the tiles, a font with local labels and two levels."""
    out = ["; the whole game", "\torg 0", "start:", "\tld hl,level1", "\tcall draw", "loop:",
           "\tjr loop", "tiles:", "\tdb " + ",".join("$%02X" % v for v in SPRITE),
           "\tdb " + ",".join("%d" % v for v in FONT[2]), "font:", "FONT_CHARS equ 3", ".a: db " +
           ",".join("%d" % v for v in FONT[0]), "1$: db " + ",".join("%d" % v for v in FONT[1]),
           ".c:", "\tdb " + ",".join("%d" % v for v in FONT[2]), "level1:"]
    for r in range(ROWS):
        out.append("\tdb " + ",".join(str(v) for v in LEVEL1[r * COLUMNS:(r + 1) * COLUMNS]))
    out.append("LEVEL2\tdb " + ",".join(str(v) for v in LEVEL2[:COLUMNS]))
    for r in range(1, ROWS):
        out.append("\tdb " + ",".join(str(v) for v in LEVEL2[r * COLUMNS:(r + 1) * COLUMNS]))
    out += ["draw:", "\tret", "\tend"]
    return "\n".join(out) + "\n"


def untiles_cases():
    yield "bad_digit", ";(0,0)\n     .db %01100001\n     .db %0110002\n", err(3, "'%0110002' is not a number")
    yield "above_255", ".db 255,256\n", err(1, "'256' is not a byte (0 to 255)")
    yield "negative", "  .db 0, -1\n", err(1, "'-1' is not a byte (0 to 255)")
    huge = "0x1" + "0" * 50
    yield "huge", ".db %s\n" % huge, err(1, "'%s...' is not a byte (0 to 255)" % huge[:40])
    yield "too_many", tile_listing(2049), err(2049 + 257, "more than 256 tiles (2048 bytes)")
    yield "word_directive", ".db 1\n.dw 1\n", err(2, "expected .db, db, defb or .byte, found '.dw'")
    # Directives that give bytes (or read the rest otherwise) are still refused.
    yield "binary_include", "tiles:\n  incbin \"tiles.bin\"\n", err(2, "expected .db, db, defb or .byte, found 'incbin'")
    yield "space_directive", ".db 1\n  ds 8\n", err(2, "expected .db, db, defb or .byte, found 'ds'")
    yield "instruction", "tiles:\n    ld a,(hl)\n", err(2, "expected .db, db, defb or .byte, found 'ld'")
    yield "instruction_first_column", "ret\n", err(1, "expected .db, db, defb or .byte, found 'ret'")
    yield "column_label_then_junk", "tiles junk 1\n", err(1, "expected .db, db, defb or .byte, found 'junk'")
    yield "trailing_comma", ".db 1,2,\n", err(1, "expected a number after ','")
    yield "empty_value", ".db 1,,2\n", err(1, "expected a number after ','")
    yield "no_values", "  .db ; nothing\n", err(1, "expected a number after '.db'")
    yield "missing_comma", ".db 1 2\n", err(1, "expected ',' between numbers, found '2'")
    yield "string", '.db "AB"\n', err(1, "'\"AB\"' is not a number")
    yield "hex_without_digits", ".db 0x\n", err(1, "'0x' is not a number")
    yield "hash_without_digits", ".db #\n", err(1, "'#' is not a number")
    yield "control_byte", ".db 1\x01\n", err(1, "'1\\x01' is not a number")
    yield "lone_cr_lines", ".db 1\r.db 2\r\n;\r.db 3x\n", err(4, "'3x' is not a number")
    yield "comments_only", "; a tile listing\n\n;(0,0)\n", err(0, "no bytes, not a tile listing")
    yield "directives_only", "\torg 0\n\tend\n", err(0, "no bytes, not a tile listing")
    yield "empty", "", err(0, "no bytes, not a tile listing")

    # Old sources read, with what was skipped said once.
    yield "pasmo_source", pasmo_source(), {
        "output.png": sheet_png(SPRITE),
        "stderr": warnings(warn(LISTING, 0, "skipped directives: org (line 2), EQU (line 3), "
                                                     "EQU (line 4), equ (line 5), include (line 8), end (line 10)"))}
    more = 3 + 13 + 1 - 8
    yield "sdcc_source", sdcc_source(), {
        "output.png": sheet_png(SPRITE + FONT[0] + [10, 5, 31]),
        "stderr": warnings(warn(LISTING, 0, "skipped directives: .module (line 4), .optsdcc (line 5), "
                                                    ".globl (line 7), .area (line 8), .area (line 9), .area (line 10), "
                                                    ".area (line 11), .area (line 12), and %d more" % more),
                         warn(LISTING, 37, "tile 2 (2, 0) has only 3 of its 8 bytes; the rest is white"))}
    yield "star_comments", star_source(), {"output.png": sheet_png(SPRITE)}
    yield "byte_order_mark", "\ufefftiles:\r\n\t.db " + ",".join(str(v) for v in SPRITE) + "\r\n", \
        {"output.png": sheet_png(SPRITE)}
    yield "column_labels", "tiles .db 1,2,3,4\nTILES DEFB 5,6,7,8\ndb 9\n.db 10,11,12,13,14,15,16\n", \
        {"output.png": sheet_png(list(range(1, 17)))}
    yield "partial_tile", tile_listing(299), {
        "output.png": sheet_png([i * 37 % 256 for i in range(299)]),
        "stderr": warnings(warn(LISTING, 299 + 38, "tile 37 (5, 2) has only 3 of its 8 bytes; the rest is white"))}
    # The first warning is the error under --strict.
    yield "area_and_partial_tile", "    .area _CODE\n.db 1\n", {
        "output.png": sheet_png([1]),
        "stderr": warnings(warn(LISTING, 0, "skipped directives: .area (line 1)"),
                         warn(LISTING, 2, "tile 0 (0, 0) has only 1 of its 8 bytes; the rest is white"))}

    # One source holding everything, read a block at a time.
    yield "from_label_tiles", game_source(), {"output.png": sheet_png(SPRITE + FONT[2]), "flags": b"--from-label\ntiles\n"}
    yield "from_label_font", game_source(), {
        "output.png": sheet_png(FONT[0] + FONT[1] + FONT[2]), "flags": b"--from-label\nfont:\n",
        "stderr": warnings(warn(LISTING, 0, "skipped directives: equ (line 12)"))}
    yield "from_label_missing", game_source(), {
        "flags": b"--from-label\nsprites\n", "stderr": err(0, "no label 'sprites'")}
    yield "from_label_letter_case", game_source(), {
        "flags": b"--from-label\nFont\n",
        "stderr": err(0, "no label 'Font'; line 11 has 'font', but labels are matched in letter case")}
    yield "from_label_into_code", game_source(), {
        "flags": b"--from-label\nstart\n", "stderr": err(4, "expected .db, db, defb or .byte, found 'ld'")}
    yield "from_label_twice", "tiles: db 1\nother: db 2\ntiles: db 3\n", {
        "flags": b"--from-label\ntiles\n",
        "stderr": err(3, "label 'tiles' again (first on line 1): which one to read?")}
    yield "from_label_empty", "tiles:\nfont: db 1\n", {
        "flags": b"--from-label\ntiles\n", "stderr": err(1, "no bytes after label 'tiles', not a tile listing")}
    yield "from_label_after_end", "\tend\ntiles: db 1\n", {
        "flags": b"--from-label\ntiles\n", "stderr": err(0, "no label 'tiles'")}


def unlevel_cases():
    varied = LEVEL1
    yield "gas_listing", level_listing(varied), level_file(varied)
    yield "pasmo_with_label", level_listing(varied, "db", "level1"), level_file(varied)
    wide = list(varied)
    wide[0], wide[1], wide[2], wide[63] = -99, 999, -5, 300
    yield "numbers_a_file_keeps", level_listing(wide), level_file(wide)
    # One number a line in every notation, labels and comments between them.
    lines = ["lvl::", "  ; hex, binary, decimal"]
    forms = [lambda v: "0x%02X" % v, lambda v: "$%x" % v, lambda v: "0%xh" % v, lambda v: "%%%s" % format(v, "b"),
             lambda v: "0b%s" % format(v, "08b"), lambda v: "%sB" % format(v, "b"), lambda v: "%d" % v,
             lambda v: "#0x%x" % v, lambda v: "#%d" % v]
    directives = [".db", "DB", "defb", ".BYTE", "Db", ".byte", "DEFB"]
    for i, v in enumerate(varied):
        lines.append("\t%s %s ; cell %d" % (directives[i % 7], forms[i % 9](v), i))
        if i % 100 == 0:
            lines.append("")
    yield "every_notation", "\r\n".join(lines) + "\r\n", level_file(varied)
    # Outside an sdas source "#" and "&" mark hexadecimal.
    lines = ["LEVEL"] + ["\tdb " + ",".join(("#%X" if i % 2 else "&%x") % v for i, v in
                                             enumerate(varied[r * 16:(r + 1) * 16])) for r in range(128)]
    yield "hash_and_ampersand", "\n".join(lines) + "\n", level_file(varied)
    yield "too_few", level_listing(varied)[:-len(",%d\n" % varied[-1])] + "\n", \
        err(160, "found 2047 of the 2048 numbers a level has (64 x 32 cells)")
    yield "too_many", level_listing(varied) + ".db 0\n", err(161, "more than 2048 numbers (64 x 32 cells)")
    yield "above_999", ".db 1,1000\n", err(1, "'1000' cannot be kept in a level file (-99 to 999)")
    yield "below_minus_99", ".db -100\n", err(1, "'-100' cannot be kept in a level file (-99 to 999)")
    yield "bad_line", ";line 0\n.db 1,2\nlevel: ld a,3\n", err(3, "expected .db, db, defb or .byte, found 'ld'")
    yield "empty", "", err(1, "found 0 of the 2048 numbers a level has (64 x 32 cells)")
    yield "byte_order_mark", "\ufeff" + level_listing(varied), level_file(varied)
    yield "pasmo_level", "\torg #C000\n" + level_listing(varied, "DEFB", "LEVEL1").replace("LEVEL1:", "LEVEL1") + \
        "\tEND\n.db 1,2,3 ; never read\n", {
            "output.txt": level_file(varied),
            "stderr": warnings(warn(LISTING, 0, "skipped directives: org (line 1), END (line 163)"))}
    yield "from_label_level1", game_source(), {"output.txt": level_file(LEVEL1), "flags": b"--from-label\nlevel1\n"}
    yield "from_label_level2", game_source(), {"output.txt": level_file(LEVEL2), "flags": b"--from-label\nLEVEL2\n"}
    yield "from_label_short", game_source(), {
        "flags": b"--from-label\nfont\n",
        "stderr": err(16, "found 24 of the 2048 numbers a level has (64 x 32 cells)")}


# Pictures for tiles.
def bmp24(width, height, pixel):
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows.append(row + bytes(stride - len(row)))
    image = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(image), 0, 0, 14 + len(header)) + header + image


def png(width, height, pixel):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def black_icon():
    """An icon with one 16 x 16 32-bit entry, every pixel opaque black."""
    dib = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, 16 * 16 * 4, 2835, 2835, 0, 0)
    dib += b"\0\0\0\xff" * 256 + bytes(16 * 4)
    return struct.pack("<HHHBBBBHHII", 0, 1, 1, 16, 16, 0, 0, 1, 32, len(dib), 22) + dib


def emf128():
    """An enhanced metafile of a 128 x 128 device rectangle: its header and its end record."""
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, 0, 0, 127, 127, 0, 0, 3386, 3386, 0x464D4520, 0x10000,
                         88 + 20, 2, 1, 0, 0, 0, 0, 1024, 768, 320, 240)
    return header + struct.pack("<IIIII", 14, 20, 0, 16, 20)


def pattern(x, y):
    return BLACK if (x * 5 + y * 3 + (x // 8) * (y // 8 + 1)) % 7 < 3 else WHITE


def tile_bytes(width, height, pixel):
    """The 2048 bytes `tiles -f bin` lists: a pixel is set when it is inside and pure black."""
    out = []
    for t in range(256):
        for y in range(8):
            byte = 0
            for x in range(8):
                px, py = t % 16 * 8 + x, t // 16 * 8 + y
                if px < width and py < height and pixel(px, py) == BLACK:
                    byte |= 0x80 >> x
            out.append(byte)
    return bytes(out)


def sheet_case(name, ext, width, height, pixel, *warning_texts):
    encode = png if ext == ".png" else bmp24
    expected = {"output.bin": tile_bytes(width, height, pixel), "flags": TILE_BYTES}
    if warning_texts:
        expected["stderr"] = warnings(*(warn("input" + ext, 0, text) for text in warning_texts))
    return name, ext, encode(width, height, pixel), expected


def tiles_cases():
    yield sheet_case("exact", ".png", 128, 128, pattern)
    yield sheet_case("wide_and_short", ".png", 200, 90, pattern, "sheet of 200 x 90 pixels, not 128 x 128: "
                     "columns 128 to 199 dropped; rows 90 to 127 read as white")
    yield sheet_case("narrow", ".png", 40, 128, pattern,
                     "sheet of 40 x 128 pixels, not 128 x 128: columns 40 to 127 read as white")
    yield sheet_case("one_row_more", ".png", 128, 129, pattern, "sheet of 128 x 129 pixels, not 128 x 128: row 128 dropped")
    yield sheet_case("large", ".png", 300, 200, pattern,
                     "sheet of 300 x 200 pixels, not 128 x 128: columns 128 to 299 and rows 128 to 199 dropped")
    yield sheet_case("small", ".bmp", 16, 16, pattern, "sheet of 16 x 16 pixels, not 128 x 128: "
                     "columns 16 to 127 and rows 16 to 127 read as white")

    # Twelve grey pixels, the first at (17, 3), and near-black ones: read as white.
    greys = {(17, 3), (100, 3), (5, 4), (127, 127)} | {(x, 60) for x in range(8)}
    yield sheet_case("grey", ".png", 128, 128, lambda x, y: (128, 128, 128) if (x, y) in greys else pattern(x, y),
                     "12 pixels of other colours read as white (first at 17, 3: #808080)")
    yield sheet_case("near_black", ".png", 128, 128, lambda x, y: (1, 0, 0) if (x, y) == (64, 64) else pattern(x, y),
                     "1 pixel of another colour read as white (at 64, 64: #010000)")
    # Colours past the 128 x 128 that are read do not count.
    yield sheet_case("grey_outside", ".png", 140, 128, lambda x, y: (200, 0, 0) if x >= 128 else pattern(x, y),
                     "sheet of 140 x 128 pixels, not 128 x 128: columns 128 to 139 dropped")
    # Both warnings, the size first; --strict stops at it.
    yield sheet_case("small_and_red", ".png", 100, 128, lambda x, y: (255, 0, 0) if (x, y) == (3, 9) else pattern(x, y),
                     "sheet of 100 x 128 pixels, not 128 x 128: columns 100 to 127 read as white",
                     "1 pixel of another colour read as white (at 3, 9: #FF0000)")

    blank = {"output.bin": bytes(2048), "flags": TILE_BYTES}
    yield "empty_file", ".bmp", b"", dict(blank, **{"stderr": warnings(warn("input.bmp", 0,
                                          "sheet of 0 x 0 pixels, not 128 x 128: every tile is white"))})
    yield "icon", ".ico", black_icon(), dict(blank, **{"stderr": warnings(warn("input.ico", 0,
                                           "an icon is read as an empty sheet, as the editor reads it: every tile is white"))})
    yield "drawing", ".emf", emf128(), dict(blank, **{"stderr": warnings(warn("input.emf", 0,
                                            "a metafile is read as an empty sheet, as the editor reads it: every tile is white"))})


def expectations(expected, output):
    if isinstance(expected, dict):
        return expected
    return {"stderr" if expected.startswith(b"tuilage-asm: ") else output: expected}


def write(folder, cases):
    """Writes each case's folder anew; the cases written by hand beside them are kept."""
    for name, ext, data, expected in cases:
        case = folder / name
        if case.exists():
            shutil.rmtree(case)
        case.mkdir(parents=True)
        (case / ("input" + ext)).write_bytes(data)
        for file_name, content in expected.items():
            (case / file_name).write_bytes(content)


def listing_cases(cases, output):
    for name, text, expected in cases:
        yield name, ".asm", text.encode("utf-8" if "\ufeff" in text else "latin-1"), expectations(expected, output)


write(HERE / "untiles", listing_cases(untiles_cases(), "output.png"))
write(HERE / "unlevel", listing_cases(unlevel_cases(), "output.txt"))
write(HERE / "tiles", tiles_cases())
