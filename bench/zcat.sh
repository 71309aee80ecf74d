#!/usr/bin/env bash
# zcat against gzip -dc on 100 MB of text and 100 MB of binary data (both
# compressed with gzip -6), output to /dev/null.  Run from the worktree:
#   bash bench/zcat.sh [size-in-MB]
set -eu
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
MB=${1:-100}
cd "$bench_data"
if [ ! -f text.$MB.gz ]; then
    seq 1 100000000 | awk '{ printf "record %d: the %s value is %d, %s\n", $1, ($1 % 3 ? "plain" : "special"), ($1 * 7919) % 100003, ($1 % 5 ? "kept" : "dropped") }' \
        | head -c ${MB}M > text.$MB
    # Binary: the system's own programs and libraries, which compress about
    # as well as typical executables.
    find /usr/bin /usr/lib -type f -size +100k 2>/dev/null | sort | xargs cat 2>/dev/null | head -c ${MB}M > binary.$MB
    gzip -6 -c text.$MB > text.$MB.gz
    gzip -6 -c binary.$MB > binary.$MB.gz
fi
for kind in text binary; do
    f=$kind.$MB.gz
    cmp <(wine "$ZQV_BUILD/bin/zcat.exe" $f) <(gzip -dc $f) && echo "$f: zcat output identical to gzip -dc"
    hyperfine -w 1 -r 5 -N --export-json $kind.json \
        "gzip -dc $f" \
        "wine $ZQV_BUILD/bin/zcat.exe $f" \
        --output=null
done
wine "$ZQV_BUILD/tools/exitwith.exe" >/dev/null 2>&1 || true
hyperfine -w 1 -r 10 -N "wine $ZQV_BUILD/tools/exitwith.exe" --output=null
