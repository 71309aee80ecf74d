"""Real text for the diff benchmark, the same on every run of one machine.

realtext.py OUT LINES [SKIP]: writes LINES lines of the licences in
/usr/share/common-licenses, the headers under /usr/include and the man
pages under /usr/share/man (unpacked), each set in sorted order, after
skipping the first SKIP lines.
realtext.py --edit IN OUT: changes 1% of the lines of IN (fixed seed).
"""
import gzip, os, random, sys

def files(top):
    for d, subdirs, names in os.walk(top):
        subdirs.sort()
        for n in sorted(names):
            p = os.path.join(d, n)
            if os.path.isfile(p) and not os.path.islink(p):
                yield p

def lines():
    for top in ("/usr/share/common-licenses", "/usr/include", "/usr/share/man"):
        for p in files(top):
            try:
                data = gzip.open(p).read() if p.endswith(".gz") else open(p, "rb").read()
            except OSError:
                continue
            if b"\0" in data:
                continue
            for l in data.split(b"\n")[:-1]:
                # The engine takes lines of up to 2049 bytes.
                yield l.replace(b"\r", b"")[:1000] + b"\n"

def main():
    if sys.argv[1] == "--edit":
        text = open(sys.argv[2], "rb").readlines()
        r = random.Random(7)
        for i in r.sample(range(len(text)), len(text) // 100):
            text[i] = b"edited %d %d\n" % (i, r.randrange(10 ** 9))
        open(sys.argv[3], "wb").write(b"".join(text))
        return
    out, want = sys.argv[1], int(sys.argv[2])
    skip = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    got = []
    for n, l in enumerate(lines()):
        if n < skip:
            continue
        got.append(l)
        if len(got) == want:
            break
    open(out, "wb").write(b"".join(got))

main()
