#!/usr/bin/env python3
"""Writes the small PNG fixtures of the PNG decoder tests, one per colour type
and depth, byte by byte (zlib only) so every header field is the one asked for."""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

GRAY, RGB, PALETTE, GRAY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GRAY: 1, RGB: 3, PALETTE: 1, GRAY_ALPHA: 2, RGBA: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """Samples of one row (already flattened over channels) as PNG bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def scanlines(pixels, width, height, depth, interlaced):
    """Filter type 0 rows, in Adam7 pass order when interlaced."""
    if not interlaced:
        passes = [(0, 0, 1, 1)]
    else:
        passes = ADAM7
    raw = bytearray()
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            xs = range(x0, width, dx)
            if not xs:
                continue
            samples = [s for x in xs for s in pixels[y * width + x]]
            raw += b"\0" + pack_row(samples, depth)
    return bytes(raw)


def png(width, height, depth, colour, pixels, interlaced=False, extra=()):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    data = scanlines(pixels, width, height, depth, interlaced)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    for kind, body in extra:
        out += chunk(kind, body)
    return out + chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b"")


def wide(pixels):
    """The same picture in 16-bit samples (v * 257 keeps the 8-bit value exact)."""
    return [tuple(v * 257 for v in p) for p in pixels]


RGB_PIXELS = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (12, 34, 56),
              (0, 0, 0), (255, 255, 255), (128, 128, 128), (200, 100, 50)]
RGBA_PIXELS = [(255, 0, 0, 255), (255, 0, 0, 128), (0, 0, 0, 0), (12, 34, 56, 255),
               (0, 0, 0, 128), (0, 0, 255, 64), (255, 255, 255, 1), (200, 100, 50, 255)]
COLOURS = bytes([255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255])

FIXTURES = {
    "gray1.png": png(4, 2, 1, GRAY, [(v,) for v in (0, 1, 1, 0, 1, 0, 0, 1)]),
    "gray2.png": png(4, 2, 2, GRAY, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)]),
    "gray2_trns.png": png(4, 2, 2, GRAY, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)],
                          extra=[(b"tRNS", struct.pack(">H", 1))]),
    "gray4.png": png(4, 2, 4, GRAY, [(v,) for v in (0, 1, 7, 15, 15, 8, 2, 0)]),
    "gray8.png": png(4, 2, 8, GRAY, [(v,) for v in (0, 64, 128, 255, 200, 1, 254, 100)]),
    "gray16.png": png(4, 2, 16, GRAY, wide([(v,) for v in (0, 64, 128, 255, 200, 1, 254, 100)])),
    "gray8_trns.png": png(4, 2, 8, GRAY, [(v,) for v in (0, 64, 128, 255, 200, 1, 254, 200)],
                          extra=[(b"tRNS", struct.pack(">H", 200))]),
    "gray_alpha8.png": png(4, 2, 8, GRAY_ALPHA, [(0, 255), (255, 0), (0, 128), (100, 255),
                                                  (0, 0), (50, 255), (200, 255), (0, 1)]),
    "rgb8.png": png(4, 2, 8, RGB, RGB_PIXELS),
    "rgb16.png": png(4, 2, 16, RGB, wide(RGB_PIXELS)),
    "rgb8_trns.png": png(4, 2, 8, RGB, RGB_PIXELS, extra=[(b"tRNS", struct.pack(">HHH", 0, 0, 255))]),
    "rgb8_interlaced.png": png(4, 2, 8, RGB, RGB_PIXELS, interlaced=True),
    "rgba8.png": png(4, 2, 8, RGBA, RGBA_PIXELS),
    "rgba16.png": png(4, 2, 16, RGBA, wide(RGBA_PIXELS)),
    "palette2.png": png(4, 2, 2, PALETTE, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)],
                        extra=[(b"PLTE", COLOURS)]),
    "palette1.png": png(4, 2, 1, PALETTE, [(v,) for v in (0, 1, 1, 0, 1, 0, 0, 1)],
                        extra=[(b"PLTE", COLOURS[:3] + COLOURS[9:])]),
    "palette4_trns.png": png(4, 2, 4, PALETTE, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)],
                             extra=[(b"PLTE", COLOURS), (b"tRNS", bytes([255, 64]))]),
    "palette2_past_entries.png": png(4, 2, 2, PALETTE, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)],
                                     extra=[(b"PLTE", COLOURS[:6])]),
    "palette8_trns.png": png(4, 2, 8, PALETTE, [(v,) for v in (0, 1, 2, 3, 3, 2, 1, 0)],
                             extra=[(b"PLTE", COLOURS), (b"tRNS", bytes([128, 0]))]),
    "text_chunk.png": png(4, 2, 8, RGB, RGB_PIXELS, extra=[(b"tEXt", b"Comment\0" + b"tile sheet" * 10)]),
}

if __name__ == "__main__":
    for name, data in FIXTURES.items():
        (HERE / name).write_bytes(data)
