#!/usr/bin/env python3
"""Writes the small metafiles the EMF and WMF fuzz targets start from: one
of each header form, each a complete file ending in its end record; and
three 128 x 128 drawings that the editor's tests look at: a black filled
rectangle from (32, 16) to (96, 48) and a black line along y = 100 from
x = 16 to x = 112, on white."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent


def emf(frame, device, mm, description=""):
    text = description.encode("utf-16-le")
    header_size = 88 + len(text)
    header_size += -header_size % 4
    eof = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    total = header_size + len(eof)
    header = struct.pack("<II4i4iIIIIHHIIIii ii".replace(" ", ""),
                         1, header_size, 0, 0, 80, 40, *frame, 0x464D4520, 0x10000, total, 2, 1, 0,
                         len(description), 88 if description else 0, 0, *device, *mm)
    return (header + text).ljust(header_size, b"\0") + eof


def emf_record(kind, *values):
    body = struct.pack(f"<{len(values)}I", *[v & 0xFFFFFFFF for v in values])
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf_drawing(records, bounds, frame, device, mm):
    body = b"".join(records)
    eof = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    total = 88 + len(body) + len(eof)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, *bounds, *frame, 0x464D4520, 0x10000, total,
                         2 + len(records), 1, 0, 0, 0, 0, *device, *mm)
    return header + body + eof


# Stock objects and records of an enhanced metafile.
BLACK_BRUSH, BLACK_PEN, NULL_PEN = 0x80000004, 0x80000007, 0x80000008
EMR_MOVETOEX, EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_LINETO = 27, 37, 43, 54

# The drawing's bounds in device pixels (4 a millimetre) lie inside a frame of
# 32 x 32 mm, 128 pixels from the origin.
DRAWN_EMF = emf_drawing([
    emf_record(EMR_SELECTOBJECT, BLACK_BRUSH),
    emf_record(EMR_SELECTOBJECT, NULL_PEN),
    emf_record(EMR_RECTANGLE, 32, 16, 96, 48),
    emf_record(EMR_SELECTOBJECT, BLACK_PEN),
    emf_record(EMR_MOVETOEX, 16, 100),
    emf_record(EMR_LINETO, 112, 100),
], bounds=(16, 16, 112, 100), frame=(0, 0, 3200, 3200), device=(1280, 1024), mm=(320, 256))

# Records of a Windows metafile (parameters in the file's order).
META_SETWINDOWORG, META_SETWINDOWEXT = 0x020B, 0x020C
META_CREATEBRUSHINDIRECT, META_CREATEPENINDIRECT = 0x02FC, 0x02FA
META_SELECTOBJECT, META_DELETEOBJECT = 0x012D, 0x01F0
META_RECTANGLE, META_MOVETO, META_LINETO = 0x041B, 0x0214, 0x0213
PS_SOLID, PS_NULL = 0, 5
DRAWN_WMF_RECORDS = [
    (META_SETWINDOWORG, [0, 0]),
    (META_SETWINDOWEXT, [128, 128]),
    (META_CREATEBRUSHINDIRECT, [0, 0, 0, 0]),  # solid black
    (META_SELECTOBJECT, [0]),
    (META_CREATEPENINDIRECT, [PS_NULL, 0, 0, 0, 0]),
    (META_SELECTOBJECT, [1]),
    (META_RECTANGLE, [48, 96, 16, 32]),  # bottom, right, top, left
    (META_DELETEOBJECT, [1]),
    (META_CREATEPENINDIRECT, [PS_SOLID, 1, 0, 0, 0]),  # one unit wide, black
    (META_SELECTOBJECT, [1]),
    (META_MOVETO, [100, 16]),  # y, x
    (META_LINETO, [100, 112]),
]


def emf_raw(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def sheet_emf(records):
    return emf_drawing(records, bounds=(0, 0, 127, 127), frame=(0, 0, 3200, 3200), device=(1280, 1024),
                       mm=(320, 256))


# Records whose counts run past their own end, which the players must refuse:
# a polygon of 2^28 points, a text of 2^31 characters, a bitmap of 10^10 pixels.
EMR_POLYGON16, EMR_EXTTEXTOUTW, EMR_STRETCHDIBITS = 86, 84, 81
OVERLONG = {
    "overlong_polygon.emf": sheet_emf([emf_raw(EMR_POLYGON16, struct.pack("<4iI2h", 0, 0, 10, 10, 1 << 28, 1, 1))]),
    "overlong_text.emf": sheet_emf([emf_raw(EMR_EXTTEXTOUTW, struct.pack("<4iIff", 0, 0, 10, 10, 1, 1.0, 1.0) +
                                            struct.pack("<iiIIII4iI", 0, 0, 0x7FFFFFFF, 76, 0, 0, 0, 0, 10, 10, 0))]),
    "overlong_bitmap.emf": sheet_emf([emf_raw(EMR_STRETCHDIBITS,
                                              struct.pack("<4i6i6I2i", 0, 0, 10, 10, 0, 0, 0, 0, 100000, 100000, 80,
                                                          40, 120, 0x10000, 0, 0xCC0020, 100, 100) +
                                              struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1, 24, 0, 0, 0, 0, 0,
                                                          0))]),
}


def wmf_body(records, objects=0):
    body = b"".join(struct.pack("<IH", 3 + len(params), function) + struct.pack(f"<{len(params)}h", *params)
                    for function, params in records)
    body += struct.pack("<IH", 3, 0)
    size_words = (18 + len(body)) // 2
    largest = max([3 + len(params) for _, params in records] + [5])
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, objects, largest, 0) + body


def placeable(box, inch, body):
    head = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, *box, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + body


SEEDS = {
    "frame.emf": emf((0, 0, 3386, 3386), (1024, 768), (320, 240)),
    "described.emf": emf((-500, -500, 2000, 1000), (1920, 1080), (508, 286), "tuilage\0sheet\0\0"),
    "placeable.wmf": placeable((0, 0, 1536, 1536), 1152, wmf_body([(0x0103, [8])])),
    "extent.wmf": wmf_body([(0x0103, [8]), (0x020C, [128, 128]), (0x020B, [0, 0])]),
    "no_extent.wmf": wmf_body([(0x0103, [1])]),
    "drawn.emf": DRAWN_EMF,
    # 96 units an inch: one unit a pixel.
    "drawn_placeable.wmf": placeable((0, 0, 128, 128), 96, wmf_body(DRAWN_WMF_RECORDS, objects=2)),
    "drawn_extent.wmf": wmf_body(DRAWN_WMF_RECORDS, objects=2),
    **OVERLONG,
    # The drawing behind 3000 nested saves: more blocks than the editor lets libwmf hold.
    "nested_saves.wmf": wmf_body(DRAWN_WMF_RECORDS[:2] + [(0x001E, [])] * 3000 + DRAWN_WMF_RECORDS[2:], objects=2),
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        (HERE / name).write_bytes(data)
