#!/usr/bin/env python3
# Writes a .bmp image strip for the toolbar tests: make_bmp.py FILE SIDE
# COUNT [truncated]: COUNT square images of SIDE pixels side by side, 24
# bits a pixel, each image a colour of its own; "truncated" drops the last
# row's bytes while the headers still claim them.
import struct
import sys

path, side, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
truncated = len(sys.argv) > 4 and sys.argv[4] == 'truncated'
width, height = side * count, side
row = (width * 3 + 3) & ~3
colours = [(0, 0, 255), (0, 160, 0), (255, 0, 0), (0, 200, 200)]
bits = b''
for _ in range(height):
    line = b''.join(bytes(colours[(x // side) % len(colours)]) for x in range(width))
    bits += line + b'\0' * (row - len(line))
head = struct.pack('<2sIHHI', b'BM', 54 + len(bits), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
data = head + info + bits
if truncated:
    data = data[:-row]
open(path, 'wb').write(data)
