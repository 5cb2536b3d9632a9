#!/usr/bin/env python3
"""Draws logo.png, kovra's 128x128 emblem, with the Python standard library only.

A dark rounded square (the page's ink colour) holding a light shield; across the shield three
text lines, the middle one covered by a number-coloured bar: a document with one item masked.
Edges are smoothed by 4x4 supersampling. Run from this folder: python3 make_logo.py
"""
import struct
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis

INK = (0x18, 0x18, 0x1B)
PANEL = (0xFF, 0xFE, 0xFB)
LINE = (0xA1, 0xA1, 0xAA)
BAR = (0xF5, 0x9E, 0x0B)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_shield(x, y):
    # Flat top with rounded corners down to y=70, then two arcs meeting in a point at y=108.
    if y < 22 or y > 108:
        return False
    half = 38.0
    if y <= 70:
        return in_round_rect(x, y, 64 - half, 22, 64 + half, 90, 10)
    t = (y - 70) / 38.0  # 0 at the shoulder, 1 at the tip
    w = half * (1 - t * t) ** 0.5
    return abs(x - 64) <= w


def colour_at(x, y):
    """The colour of one sample, or None outside the emblem."""
    if not in_round_rect(x, y, 0, 0, SIZE, SIZE, 28):
        return None
    if not in_shield(x, y):
        return INK
    if in_round_rect(x, y, 40, 57, 88, 69, 4):
        return BAR
    for y0, x1 in ((42, 84), (78, 76)):
        if in_round_rect(x, y, 44, y0, x1, y0 + 6, 3):
            return LINE
    return PANEL


def pixels():
    rows = []
    n = SS * SS
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // n))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b""))
    with open("logo.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
