#!/usr/bin/env python3
"""Writes the small metafiles the EMF and WMF fuzz targets start from: one
of each header form, each a complete file ending in its end record."""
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


def wmf_body(records):
    body = b"".join(struct.pack("<IH", 3 + len(params), function) + struct.pack(f"<{len(params)}h", *params)
                    for function, params in records)
    body += struct.pack("<IH", 3, 0)
    size_words = (18 + len(body)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 0, 5, 0) + body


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
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        (HERE / name).write_bytes(data)
