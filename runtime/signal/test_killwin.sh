#!/usr/bin/env bash
# kill(pid, SIGHUP) on a process with a top-level window posts WM_CLOSE.
# Wine creates windows only with a display: an Xvfb of this test's own, on
# a display number it picks itself (-displayfd).
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
rm -f display status out
Xvfb -displayfd 3 -nolisten tcp 3>display >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1' EXIT
for _ in $(seq 1 300); do
    [ -s display ] && break
    sleep 0.1
done
if [ ! -s display ]; then
    echo "FAIL: Xvfb did not start"
    echo "0 passed, 1 failed"
    exit 1
fi
# Output goes to a file: a process Wine starts on the way must not hold
# CTest's pipe.
DISPLAY=:$(tr -d '\n' <display) timeout 120 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/test_signal.exe" window-parent \
    </dev/null >raw 2>&1
tr -d '\r' <raw | tee out
[ "$(cat status 2>/dev/null)" = 0x00000000 ] && grep -q ' 0 failed' out
