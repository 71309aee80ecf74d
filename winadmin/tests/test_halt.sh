#!/usr/bin/env bash
# halt and the window-program frame as a user meets them: message boxes read
# and closed by the GUI driver (guidrive boxes), and a forced shutdown that ends every process
# of its Wine prefix.  halt runs on a throwaway prefix and server of this
# test's own, never the shared one.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/private-display.sh"
start_display_and_prefix

# The frame: show command 10 (7 when started minimized without activation),
# descriptor 1 absent (write fails, not a terminal), the program name from
# the module, and a hidden main window.
run "$ZQV_TOOLS/frameprobe.exe" /dev/null
check "frame: started normally" "$st" 0x00000f0a
rm -f status
timeout 60 wine "$ZQV_TOOLS/wl.exe" -s status -w 7 "$ZQV_TOOLS/frameprobe.exe" </dev/null >/dev/null 2>&1
check "frame: started minimized" "$(cat status 2>/dev/null)" 0x00000f07

# Usage errors: one box each, caption "Invalid Option", status 2.
usage_box() {   # name, halt's arguments...
    local name=$1
    shift
    timeout 60 wine "$ZQV_TOOLS/guidrive.exe" -t 30 boxes </dev/null >box.raw 2>/dev/null &
    local reader=$!
    run halt /dev/null "$@"
    wait $reader
    check "$name: box" "$(tr -d '\r' <box.raw)" $'caption: Invalid Option\ntext: Usage: halt [-qrl]\\n'
    check "$name: status" "$st" 0x00000002
}
usage_box "an operand" extra
usage_box "an unknown option" -x

# halt -q ends every process of the prefix: the sentinel (a copier
# blocked on a pipe this script holds open, which would wait for ever) is
# gone at once, and halt itself reports success.  The line it copies says
# it runs before halt starts.
mkfifo sentinel.in
exec 7<>sentinel.in
timeout 90 wine "$ZQV_TOOLS/blockcat.exe" <sentinel.in >sentinel.out 2>/dev/null &
sentinel=$!
echo up >&7
wait_until 60 "the sentinel to start" grep -q up sentinel.out
started=$SECONDS
run halt /dev/null -q
check "halt -q: status" "$st" 0x00000000
for _ in $(seq 1 100); do
    kill -0 $sentinel 2>/dev/null || break
    sleep 0.2
done
check "halt -q: the sentinel has ended" "$(kill -0 $sentinel 2>/dev/null && echo running || echo ended)" ended
check "halt -q: within seconds" "$((SECONDS - started < 30))" 1
exec 7>&-
check_summary
