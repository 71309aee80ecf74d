#!/usr/bin/env python3
"""Builds a message catalogue in the "<gencat>" layout from a message source.

    make_catalogue.py SOURCE OUTPUT

The source holds lines "$set N" (the set of the lines that follow; set 1 when
none is given), "NUMBER text" (a message; \\n, \\t, \\\\ and \\ooo escapes) and
"$ comment" lines.  The output layout, little-endian 32-bit words:
    "<gencat>\\0", the texts (NUL-terminated), each set's message index
    ({number, text offset} sorted by number), the set index ({set number,
    message-index offset} sorted by set), a zero word, the set index offset.
"""
import re
import struct
import sys

MAGIC = b"<gencat>\0"


def unescape(text):
    def one(m):
        s = m.group(1)
        if s[0] in "01234567":
            return chr(int(s, 8))
        return {"n": "\n", "t": "\t", "\\": "\\", "r": "\r"}.get(s, "\\" + s)
    return re.sub(r"\\([0-7]{1,3}|.)", one, text)


def parse(lines):
    sets = {}
    current = 1
    for lineno, line in enumerate(lines, 1):
        line = line.rstrip("\r\n")
        if not line.strip() or line.startswith("$ ") or line == "$":
            continue
        m = re.match(r"\$set\s+(\d+)", line)
        if m:
            current = int(m.group(1))
            continue
        m = re.match(r"(\d+)\s?(.*)$", line)
        if not m:
            sys.exit("%d: not a message line: %r" % (lineno, line))
        sets.setdefault(current, {})[int(m.group(1))] = unescape(m.group(2))
    return sets


def build(sets, encoding="cp437"):
    out = bytearray(MAGIC)
    offsets = {}
    for s in sorted(sets):
        for n in sorted(sets[s]):
            offsets[s, n] = len(out)
            out += sets[s][n].encode(encoding) + b"\0"
    index_at = {}
    for s in sorted(sets):
        index_at[s] = len(out)
        for n in sorted(sets[s]):
            out += struct.pack("<II", n, offsets[s, n])
    set_index = len(out)
    for s in sorted(sets):
        out += struct.pack("<II", s, index_at[s])
    out += struct.pack("<II", 0, set_index)
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_catalogue.py SOURCE OUTPUT")
    with open(sys.argv[1], encoding="utf-8") as f:
        sets = parse(f)
    with open(sys.argv[2], "wb") as f:
        f.write(build(sets))


if __name__ == "__main__":
    main()
