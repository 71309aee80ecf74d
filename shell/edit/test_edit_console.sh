#!/usr/bin/env bash
# The line editor on a real console: test_edit_console runs in a detached
# tmux pane (a server socket of its own, killed on every exit path), whose
# pane gives Wine a console; its report goes to a file, and every wait is
# bounded.  It runs under a Wine server of its own (see private-prefix.sh).
set -uo pipefail
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
source "$ZQV_SRC/tests/support/script-check.sh"
dir=$PWD
windir="Z:${dir//\//\\}"
sock=zqvedit$$
stop_all() {
    tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
}
trap stop_all EXIT

rm -f "$dir"/edit.*
tmux -L "$sock" new-session -d -s edit -x 100 -y 30 \
    "wine '$ZQV_TESTS/test_edit_console.exe' '$windir\\edit.out'; echo \$? >'$dir/edit.done'"
for i in $(seq 1 600); do
    [ -s "$dir/edit.done" ] && break
    sleep 0.1
done
tr -d '\r' <"$dir/edit.out" 2>/dev/null | grep -v ' passed, '
check "console: summary" "$(tr -d '\r' <"$dir/edit.out" 2>/dev/null | grep -c ' 0 failed$')" 1
check "console: exit status" "$(cat "$dir/edit.done" 2>/dev/null)" 0
stop_all
check_summary
