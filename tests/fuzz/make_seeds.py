#!/usr/bin/env python3
"""Writes the starting inputs of the fuzz targets into corpus/TARGET/seed-*
(python3 make_seeds.py [DIR], DIR defaulting to corpus beside this file).
gzip data comes from Python's zlib, LZW data from compress(1) when it is
installed and from the project's own encoder (lzw_encode.py)."""
import os, subprocess, sys, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
TEXT = [b"", b"a", b"hello, world\n", b"abababababababababab" * 5,
        bytes(range(256)), b"The quick brown fox jumps over the lazy dog.\n" * 20]

def put(target, name, data):
    d = os.path.join(OUT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)

def deflate(data, level, wbits):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits)
    return c.compress(data) + c.flush()

for i, t in enumerate(TEXT):
    put("inflate", "roundtrip-%d" % i, bytes([0, 0, 0, 9 * (i % 2)]) + t)
    put("inflate", "raw-%d" % i, bytes([1, 3, 1]) + deflate(t, 1 + i, -15))
    put("inflate", "file-%d" % i, bytes([2, 255, 255]) + deflate(t, 9 - i, 31))
put("inflate", "stored", bytes([1, 0, 0]) + deflate(TEXT[4], 0, -15))
put("inflate", "members", bytes([2, 1, 7]) + deflate(b"one", 6, 31) + deflate(b"two", 6, 31) + b"\0\0")

def compress(data, bits):
    try:
        return subprocess.run(["compress", "-c", "-b", str(bits)], input=data,
                              stdout=subprocess.PIPE, check=False).stdout
    except FileNotFoundError:
        return b""

def own_lzw(data, bits):
    return subprocess.run([sys.executable, os.path.join(HERE, "../../textutils/common/lzw_encode.py"),
                           str(bits)], input=data, stdout=subprocess.PIPE, check=True).stdout

for i, t in enumerate(TEXT[1:]):
    for bits in (9, 12, 16):
        for name, enc in (("compress", compress), ("own", own_lzw)):
            z = enc(t, bits)
            if z:
                put("lzw", "%s-%d-%d" % (name, i, bits), bytes([1, 2, 5]) + z)

for i, t in enumerate(TEXT):
    put("lzw", "roundtrip-%d" % i, bytes([2, 0, 0, i]) + t)
put("lzw", "roundtrip-long-16", bytes([0xFE, 0, 0, 7, 0xFF]))
put("lzw", "roundtrip-long-9", bytes([0x06, 9, 9, 0, 0x03]))

for i, t in enumerate(TEXT):
    put("base64", "%d" % i, t)
    put("crc", "%d" % i, bytes([i * 37 % 256]) + t * 3)

REGEX = [(0, b"a*b", b"x", b"aaab"), (1, b"(a|b)+c", b"<&>", b"xxababcx"),
         (1, b"^([0-9]+)\\.([0-9]*)$", b"\\2.\\1", b"12.5"), (0, b"\\(ab\\)*\\1", b"", b"ababab"),
         (2, b"[[:alpha:]]x{2,3}", b"", b"AXXX"), (5, b"^b|c$", b"-", b"ab\nbc\nc"),
         (1, b"a{1,5}?", b"", b"aaaa"), (0, b"[^]a-z]\\{2\\}", b"&&", b"]]09")]
for i, (c, p, r, s) in enumerate(REGEX):
    put("regex", "%d" % i, bytes([c, 0x28]) + p + b"\0" + r + b"\0" + s)

PATTERN = [(0, b"*.c", b"", b"file.c"), (0x10, b"a*", b"X", b"aaab"), (0x30, b"?", b"<\\0>", b"abc"),
           (0, b"[!a-c]*", b"", b"dog"), (1, b"@(foo|bar)x", b"\\1", b"BARx"),
           (0x20, b"*(ab)", b"\\1", b"ababc"), (0, b"[[:digit:]]+([0-9])", b"", b"123"),
           (4, b"\\*", b"", b"*")]
for i, (f, p, r, t) in enumerate(PATTERN):
    put("pattern", "%d" % i, bytes([f]) + p + b"\0" + r + b"\0" + t)

FORMAT = [b"\x03abc\x00\x00\x00\x01\x07\x00\x00\x00",
          b"\x01x\x02\x45\x83\x05\x80\x00\x00\x80\x00\x00\x00\x00",
          b"\x02n=\x10\x4a\x86\x0b\x12\x34\x56\x78\x9a\xbc\xde\x3f",
          b"\x00\x01\x8c\x03\x07\xff\xff\xff\xff",
          b"\x01s\x03\x48\x82\x07\x02\x00\x00\x00"]
for i, f in enumerate(FORMAT):
    put("format", "%d" % i, f)
    put("format_float", "%d" % i, f)
