#!/usr/bin/env python3
"""resource_size.py MODULE OUT TYPE NAME SIZE: a copy of a PE module whose
resource TYPE/NAME (ordinals) claims SIZE bytes, whatever the file holds."""
import struct
import sys

src, out, rtype, rname, size = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:6])
d = bytearray(open(src, "rb").read())
pe = struct.unpack_from("<I", d, 0x3C)[0]
sections, optional_size = struct.unpack_from("<H", d, pe + 6)[0], struct.unpack_from("<H", d, pe + 20)[0]
optional = pe + 24
directories = optional + (96 if struct.unpack_from("<H", d, optional)[0] == 0x10B else 112)
resource_rva = struct.unpack_from("<I", d, directories + 8 * 2)[0]


def file_offset(rva):
    for i in range(sections):
        vsize, va, raw_size, raw = struct.unpack_from("<IIII", d, optional + optional_size + 40 * i + 8)
        if va <= rva < va + max(vsize, raw_size):
            return rva - va + raw
    sys.exit("resource_size.py: no section holds the resources")


root = file_offset(resource_rva)


def entry(directory, ident):
    named, ids = struct.unpack_from("<HH", d, root + directory + 12)
    for k in range(named + ids):
        name, target = struct.unpack_from("<II", d, root + directory + 16 + 8 * k)
        if ident is None or name == ident:
            return target & 0x7FFFFFFF
    sys.exit("resource_size.py: no resource %s" % ident)


data_entry = entry(entry(entry(0, rtype), rname), None)
struct.pack_into("<I", d, root + data_entry + 4, size)
open(out, "wb").write(d)
