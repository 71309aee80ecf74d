#!/usr/bin/env bash
# desktop and stationq on a display and a Wine server of this test's own:
# the window station's desktops, a new desktop with the shell in it (the
# shell ends with the test's server), switching, and the names.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/private-display.sh"
start_display_and_prefix

run_cases "$ZQV_SRC/winadmin/tests/desktop.cases"

# -c: a desktop with the shell running in it, which keeps it alive after
# desktop has closed its handle.
run desktop /dev/null -c zqvwork
check "-c: status" "$st" 0x00000000
check "-c: no message" "$err" ""
run desktop /dev/null -l
check "-c: the new desktop is listed" "$(grep -cx zqvwork <<<"$out")" 1
run desktop /dev/null zqvwork
check "switching to it: status" "$st" 0x00000000
run desktop /dev/null Default
check "switching back: status" "$st" 0x00000000
run desktop /dev/null -c zqvwork
check "-c of a desktop that exists: status" "$st" 0x00000000

# The shell comes from the Windows directory, never from a search that
# tries the current directory first: an explorer.exe planted there does
# not run.
cp "$ZQV_TOOLS/ranmark.exe" explorer.exe
run desktop /dev/null -c zqvplanted
check "-c with an explorer.exe in the current directory: status" "$st" 0x00000000
check "-c with an explorer.exe in the current directory: not run" "$(ls explorer.exe.ran 2>/dev/null)" ""
check_summary
