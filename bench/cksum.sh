#!/usr/bin/env bash
# cksum against Debian's cksum on a 500 MB file.  Run from the worktree:
#   bash bench/cksum.sh [size-in-MB]
set -eu
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
MB=${1:-500}
cd "$bench_data"
if [ ! -f data.$MB ]; then
    openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv 0 -nosalt </dev/zero 2>/dev/null | head -c ${MB}M > data.$MB
fi
echo "Debian: $(cksum data.$MB)"
echo "ours:   $(wine "$ZQV_BUILD/bin/cksum.exe" data.$MB | tr -d '\r')"
hyperfine -w 2 -r 10 -N "cksum data.$MB" "wine $ZQV_BUILD/bin/cksum.exe data.$MB" --output=null
