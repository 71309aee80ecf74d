#!/usr/bin/env bash
# Ctrl-C from a real console: the programs run inside a tmux terminal, so
# that Wine gives them a console on which GenerateConsoleCtrlEvent works.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
out=$PWD/ctrlc.out
rm -f "$out" "$out.rc"
session=zqv-ctrlc-$$
tmux -L "$session" new-session -d -s "$session" -x 120 -y 40 \
    "wine '$ZQV_TESTS/test_signal.exe' ctrlc-parent >'$out' 2>&1; echo \$? >'$out.rc'"
for _ in $(seq 1 600); do
    [ -f "$out.rc" ] && break
    sleep 0.1
done
tmux -L "$session" kill-server >/dev/null 2>&1 || true
cat "$out" 2>/dev/null | tr -d '\r'
if [ ! -f "$out.rc" ]; then
    echo "FAIL: the Ctrl-C cases did not finish"
    echo "0 passed, 1 failed"
    exit 1
fi
rc=$(cat "$out.rc")
grep -q ' 0 failed' "$out" && [ "$rc" = 0 ]
