#!/usr/bin/env bash
# kill(pid, SIGHUP) on a process with a top-level window posts WM_CLOSE.
# Wine creates windows only with a display: an Xvfb of this test's own.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
display=:$(( 40 + $$ % 500 ))
Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY=$display wine "$ZQV_BIN/wl.exe" -s status "$ZQV_BIN/test_signal.exe" window-parent 2>&1 | tr -d '\r' | tee out
[ "$(cat status 2>/dev/null)" = 0x00000000 ] && grep -q ' 0 failed' out
