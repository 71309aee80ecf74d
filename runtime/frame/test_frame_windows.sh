#!/usr/bin/env bash
# The frame's window cases need a display: an Xvfb and a Wine server of
# this test's own.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/private-display.sh"
start_display_and_prefix
# Output goes to a file: a process Wine starts on the way must not hold
# CTest's pipe.
timeout 120 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/test_frame.exe" windows </dev/null >raw 2>&1
tr -d '\r' <raw | tee out
[ "$(cat status 2>/dev/null)" = 0x00000000 ] && grep -q ' 0 failed' out
