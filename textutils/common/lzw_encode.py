#!/usr/bin/env python3
"""A small LZW encoder in the format of the classic compress program, for
test fixtures: python3 lzw_encode.py BITS < in > out.Z

Codes are packed least significant bit first in groups of eight; a group
is padded to its full width before the width grows and after a CLEAR code.
When the table is full this encoder emits CLEAR at once, so every width
from 9 up to BITS is used and then started over many times."""
import sys

def encode(data, maxbits):
    out = bytearray([0x1F, 0x9D, 0x80 | maxbits])
    state = {"n_bits": 9, "maxcode": 511, "acc": 0, "bits": 0, "count": 0, "clear": False}
    maxmaxcode = 1 << maxbits
    free_ent = [257]

    def flush_group(padded):
        # A group is written whole (padded) unless it is the last one.
        nbytes = state["n_bits"] if padded else (state["bits"] + 7) // 8
        acc = state["acc"]
        for _ in range(nbytes):
            out.append(acc & 0xFF)
            acc >>= 8
        state["acc"] = 0
        state["bits"] = 0
        state["count"] = 0

    def output(code):
        state["acc"] |= code << state["bits"]
        state["bits"] += state["n_bits"]
        state["count"] += 1
        if state["count"] == 8:
            flush_group(True)
        if free_ent[0] > state["maxcode"] or state["clear"]:
            if state["count"]:
                flush_group(True)
            if state["clear"]:
                state["n_bits"], state["maxcode"], state["clear"] = 9, 511, False
            else:
                state["n_bits"] += 1
                state["maxcode"] = maxmaxcode if state["n_bits"] == maxbits else (1 << state["n_bits"]) - 1

    if not data:
        return bytes(out)
    table = {}
    ent = data[0]
    for c in data[1:]:
        key = (ent, c)
        if key in table:
            ent = table[key]
            continue
        output(ent)
        ent = c
        if free_ent[0] < maxmaxcode:
            table[key] = free_ent[0]
            free_ent[0] += 1
        else:
            table = {}
            free_ent[0] = 257
            state["clear"] = True
            output(256)
    output(ent)
    if state["count"]:
        flush_group(False)
    return bytes(out)

if __name__ == "__main__":
    sys.stdout.buffer.write(encode(sys.stdin.buffer.read(), int(sys.argv[1])))
