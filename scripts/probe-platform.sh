#!/usr/bin/env bash
# Runs the platform probes (tools/probe) under Wine and prints what they
# find; docs/platform.md records the results.  Console probes run inside a
# detached tmux session, the message box with and without an X display.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bash "$ZQV_ROOT/scripts/build.sh" >/dev/null
bash "$ZQV_ROOT/scripts/wine-prefix.sh"
BIN=$ZQV_BUILD/tools
WL="wine $BIN/wl.exe"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
code() { tr -d '\r\n' <"$TMP/st"; }

echo "== VirtualAlloc at fixed addresses"
$WL -s "$TMP/st" "$BIN/probe.exe" valloc
echo "== access violation: exit code $($WL -s "$TMP/st" "$BIN/probe.exe" crash >/dev/null 2>&1; code)"
echo "== parent ids"
echo -n "started from Linux: "; wine "$BIN/probe.exe" parent
echo -n "started through wl: "; $WL "$BIN/probe.exe" parent
echo "== write to a pipe without reader"
$WL "$BIN/probe.exe" pipe
echo "== MessageBoxA without a display"
env -u DISPLAY wine "$BIN/probe.exe" msgbox 2>&1 | tr -d '\r' | grep -v '^[0-9a-f]*:err:'
if command -v Xvfb >/dev/null; then
    echo "== MessageBoxA with a display (Xvfb)"
    Xvfb :77 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    sleep 1
    DISPLAY=:77 wine "$BIN/probe.exe" msgbox 2>&1 | tr -d '\r'
    kill "$xpid" 2>/dev/null
fi
if command -v tmux >/dev/null; then
    sock=zqvprobe$$
    run_tmux() {   # runs a command in a tmux pane and prints its output file
        tmux -L "$sock" new-session -d -x 120 -y 40 "bash -c '$1; echo \$? >$TMP/done'"
        for _ in $(seq 1 100); do [ -f "$TMP/done" ] && break; sleep 0.1; done
        tmux -L "$sock" kill-server 2>/dev/null
        rm -f "$TMP/done"
    }
    echo "== console handles inside tmux"
    run_tmux "wine $BIN/probe.exe console >$TMP/out 2>&1 </dev/tty"
    tr -d '\r' <"$TMP/out"
    echo "== console handles inside tmux, output to the pane"
    run_tmux "wine $BIN/probe.exe console 2>&1 | cat >$TMP/out"
    tr -d '\r' <"$TMP/out"
    echo "== Ctrl-C inside tmux"
    run_tmux "wine $BIN/probe.exe ctrlc >$TMP/out 2>&1"
    tr -d '\r' <"$TMP/out"
fi
