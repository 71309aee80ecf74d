#!/usr/bin/env python3
"""Writes the state images of the variables list: 14x14 pictures on white
(the image list's mask colour): state_readonly.bmp (a red bar),
state_exported.bmp (a green arrow) and state_both.bmp (both).  Run it in
this folder."""
import struct

WHITE, RED, GREEN = (255, 255, 255), (192, 0, 0), (0, 128, 0)
SIZE = 14


def readonly(rows):
    for y in range(3, 11):
        for x in range(2, 5):
            rows[y][x] = RED


def exported(rows):
    for x in range(6, 12):
        rows[6][x] = rows[7][x] = GREEN
    for i in range(4):
        rows[6 - i][11 - i] = rows[7 + i][11 - i] = GREEN


def write_bmp(path, painters):
    rows = [[WHITE] * SIZE for _ in range(SIZE)]
    for paint in painters:
        paint(rows)
    pixels = b""
    for row in reversed(rows):      # bottom-up, 24-bit B G R, rows padded to 4 bytes
        line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        pixels += line + b"\0" * (-len(line) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 14 + 40) + header + pixels)


write_bmp("state_readonly.bmp", [readonly])
write_bmp("state_exported.bmp", [exported])
write_bmp("state_both.bmp", [readonly, exported])
