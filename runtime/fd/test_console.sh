#!/usr/bin/env bash
# Descriptors on the console: fdprobe runs in a detached tmux session, whose
# pane gives Wine a console; its report goes to a file.
set -uo pipefail
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/script-check.sh"
dir=$PWD
sock=zqvcon$$
rm -f "$dir/out" "$dir/done"
tmux -L "$sock" new-session -d -x 100 -y 30 \
    "wine '$ZQV_TOOLS/fdprobe.exe' console >'$dir/out' 2>&1; echo \$? >'$dir/done'"
for _ in $(seq 1 600); do [ -s "$dir/done" ] && break; sleep 0.1; done
tmux -L "$sock" kill-server >/dev/null 2>&1
# "/dev/tty" is a read-write console input handle and "con" a read-only
# one: neither writes; "conout$" is the console's screen.
want='stdin tty
/dev/tty: opened, tty, does not write
con: opened, tty, does not write
CONIN$: opened, tty, does not write
conout$: opened, tty, writes'
check "console cases" "$(tr -d '\r' <"$dir/out" 2>/dev/null | grep -v '^/dev/con:')" "$want"
check "exit status" "$(cat "$dir/done" 2>/dev/null)" "0"
check_summary
