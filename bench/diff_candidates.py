"""A model of the diff engine's candidate loop, counting candidates.

diff_candidates.py FILE1 FILE2: prints the candidates the engine makes
(at most one per position and file-1 line, walking a line's equal file-2
lines upwards) and those a walk that makes one per equal line above the
line's own positions would make.  Lines are classed by their text; the
engine classes them by a 32-bit hash, which differs only on collisions.
"""
import bisect, sys

a = open(sys.argv[1], "rb").read().split(b"\n")[:-1]
b = open(sys.argv[2], "rb").read().split(b"\n")[:-1]
while a and b and a[0] == b[0]:
    a, b = a[1:], b[1:]
while a and b and a[-1] == b[-1]:
    a, b = a[:-1], b[:-1]
members = {}
for y, line in enumerate(b, 1):
    members.setdefault(line, []).append(y)

def count(upwards):
    thresh = [0, len(b) + 1]      # the file-2 line ending each length, and the fence
    made = 0
    for line in a:
        ys = members.get(line)
        if not ys:
            continue
        if upwards:
            r, pending = 0, None
            for y in ys:
                if thresh[r] >= y:
                    continue
                l = bisect.bisect_left(thresh, y, r, len(thresh) - 1) - 1
                if thresh[l + 1] == y:
                    continue
                made += 1
                if pending is not None:
                    thresh[r] = pending
                r, pending = l + 1, y
                if l == len(thresh) - 2:
                    thresh.insert(l + 1, y)
                    pending = None
                    break
            if pending is not None:
                thresh[r] = pending
        else:
            for y in reversed(ys):
                s = bisect.bisect_left(thresh, y, 1, len(thresh) - 1)
                if thresh[s] == y:
                    continue
                made += 1
                if s == len(thresh) - 1:
                    thresh.insert(s, y)
                else:
                    thresh[s] = y
    return made, len(thresh) - 2

up, k = count(True)
down, k2 = count(False)
assert k == k2
print(f"{len(a)} and {len(b)} lines after the common ends, common subsequence {k}: "
      f"candidates {up} (one per equal line: {down})")
