#!/usr/bin/env python3
"""Writes the shell's plain pictures: shell.ico (32x32, 16 colours: a
prompt sign on a dark square) and about.bmp (the About box's picture,
a 224x160 panel with the same sign).  Run it in this folder."""
import struct

BLACK, GREY, GREEN, WHITE = 0, 8, 10, 15
# The standard 16-colour palette, as B, G, R, 0.
PALETTE = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
           (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
           (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255)]


def picture(width, height, scale):
    """Rows top-down of colour indexes: a frame, a ">" and an underscore."""
    rows = [[GREY] * width for _ in range(height)]
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            rows[y][x] = BLACK
    cx, cy = width // 4, height // 2
    for i in range(6 * scale):
        for t in range(scale):
            rows[cy - 6 * scale + i][cx + i + t] = GREEN
            rows[cy + 6 * scale - i][cx + i + t] = GREEN
    for x in range(cx + 8 * scale, cx + 16 * scale):
        for t in range(scale):
            rows[cy + 6 * scale - t][x] = WHITE
    return rows


def pixels_4bit(rows):
    """Bottom-up rows of 4-bit pixels, each padded to four bytes."""
    out = b""
    for row in reversed(rows):
        line = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
        out += line + b"\0" * (-len(line) % 4)
    return out


def info_header(width, height):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, 0, 0, 0, 16, 0)


def palette():
    return b"".join(struct.pack("<BBBB", b, g, r, 0)
                    for (r, g, b) in PALETTE)


def write_bmp(path, rows):
    width, height = len(rows[0]), len(rows)
    body = info_header(width, height) + palette() + pixels_4bit(rows)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40 + 64) + body)


def write_ico(path, rows):
    width, height = len(rows[0]), len(rows)
    mask = b"\0" * (((width + 31) // 32) * 4 * height)  # every pixel opaque
    image = info_header(width, height * 2) + palette() + pixels_4bit(rows) + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16))
        f.write(image)


write_ico("shell.ico", picture(32, 32, 1))
write_bmp("about.bmp", picture(224, 160, 4))
