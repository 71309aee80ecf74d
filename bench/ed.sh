#!/usr/bin/env bash
# ed against Debian's GNU ed: load a 400,000-line file, substitute on every
# line a global command selects, and write the file back.  Wine's own start
# (about a tenth of a second) is measured with exitwith and is part of the
# ratio.  Run from the worktree:
#   bash bench/ed.sh [lines]
set -eu
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
LINES_WANTED=${1:-400000}
cd "$bench_data"
data=ed-lines.$LINES_WANTED
if [ ! -f "$data" ]; then
    awk -v n="$LINES_WANTED" 'BEGIN { for (i = 1; i <= n; i++)
        printf "line %d of the benchmark text, with some words: alpha beta gamma %d\n", i, i * 7 }' > "$data"
fi
printf 'g/a/s//x/g\nw %s\nq\n' out.gnu > cmds.gnu
printf 'g/a/s//x/g\nw %s\nq\n' out.ours > cmds.ours
rm -f out.gnu out.ours
ed -s "$data" < cmds.gnu
wine "$ZQV_BUILD/bin/ed.exe" -s -T "$data" < cmds.ours
if cmp -s out.gnu out.ours; then echo "outputs agree"; else echo "OUTPUTS DIFFER"; fi
# GNU ed takes minutes over the whole file (its global command grows with
# the square of the lines it changes): one run each.
hyperfine -r 1 -N --output=null \
    "bash -c 'ed -s $data < cmds.gnu'" \
    "bash -c 'wine $ZQV_BUILD/bin/ed.exe -s -T $data < cmds.ours'" \
    "wine $ZQV_BUILD/tools/exitwith.exe"
# The same substitution without the global command, where GNU ed is quick.
printf ',s/a/x/g\nw %s\nq\n' out.gnu > cmds.gnu
printf ',s/a/x/g\nw %s\nq\n' out.ours > cmds.ours
hyperfine -w 1 -r 3 -N --output=null \
    "bash -c 'ed -s $data < cmds.gnu'" \
    "bash -c 'wine $ZQV_BUILD/bin/ed.exe -s -T $data < cmds.ours'"
