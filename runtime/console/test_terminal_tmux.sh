#!/usr/bin/env bash
# The terminal layer on a real console.  Each program runs in a detached tmux
# session of its own (a unique server socket, killed on every exit path),
# whose pane gives Wine a console; reports go to files, and every wait is
# bounded.
#
# The programs run under a Wine server of their own.  A console program that
# uses windows (GetConsoleWindow, FindWindowA) makes Wine create the desktop
# without a display driver, and while that desktop lives, no program of the
# same server can create a window even with a display (test_killwin's
# child).  A second prefix that shares drive_c but has its own registry
# files gets its own server and desktop.
set -uo pipefail
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
source "$ZQV_SRC/tests/support/unit-run.sh"
private_wine_prefix
source "$ZQV_SRC/tests/support/script-check.sh"
dir=$PWD
windir="Z:${dir//\//\\}"
sock=zqvterm$$
stop_tmux() { tmux -L "$sock" kill-server >/dev/null 2>&1 || true; }
stop_all() {
    stop_tmux
    wineserver -k >/dev/null 2>&1 || true
}
trap stop_all EXIT

# start NAME COLS ROWS COMMAND [REDIRECTIONS]: COMMAND runs in a new
# session; NAME.done gets its exit status.
start() {
    rm -f "$dir/$1".*
    tmux -L "$sock" new-session -d -s "$1" -x "$2" -y "$3" \
        "$4 ${5:-} 2>'$dir/$1.err'; echo \$? >'$dir/$1.done'"
}
wait_file() {   # FILE SECONDS [TEXT]: until FILE exists (and holds TEXT)
    local i
    for i in $(seq 1 $(($2 * 10))); do
        if [ -s "$1" ] && { [ -z "${3:-}" ] || grep -q "$3" "$1"; }; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Records written with WriteConsoleInputA and read back, the waits, getpass,
# the console descriptor, termios and the size of a 100 by 30 pane.
# Standard output stays on the pane, so that Wine sizes the console by it.
start records 100 30 "wine '$ZQV_TESTS/test_terminal_console.exe' '$windir\\records.out' 30 100"
wait_file "$dir/records.done" 90
tr -d '\r' <"$dir/records.out" 2>/dev/null | grep -v ' passed, '
check "records: summary" "$(tr -d '\r' <"$dir/records.out" 2>/dev/null | grep -c ' 0 failed$')" 1
check "records: exit status" "$(cat "$dir/records.done" 2>/dev/null)" 0

# Another pane, another size.  Wine takes the console's size from the
# terminal when it starts and does not follow a later resize of the pane.
start size 72 20 "wine '$ZQV_TESTS/test_terminal_console.exe' '$windir\\size.out' size 20 72"
wait_file "$dir/size.done" 30
tr -d '\r' <"$dir/size.out" 2>/dev/null | grep FAIL
check "size: summary" "$(tr -d '\r' <"$dir/size.out" 2>/dev/null | grep -c ' 0 failed$')" 1
check "size: exit status" "$(cat "$dir/size.done" 2>/dev/null)" 0

# The Windows 95 branches of the reader: Wine reports the version by the
# program's file name.
win95_program test_terminal_console term95
start win95 100 30 "wine '$dir/term95.exe' '$windir\\win95.out' win95 -"
wait_file "$dir/win95.done" 60
win95_forget term95
tr -d '\r' <"$dir/win95.out" 2>/dev/null | grep FAIL
check "win95: summary" "$(tr -d '\r' <"$dir/win95.out" 2>/dev/null | grep -c ' 0 failed$')" 1
check "win95: exit status" "$(cat "$dir/win95.done" 2>/dev/null)" 0

# Real keys through the terminal: tmux writes the escape sequences that the
# keys send, Wine's console turns them back into key events.  M-x sends
# ESC x, which arrives as Alt-x.
start keys 100 30 "wine '$ZQV_TOOLS/keyecho.exe'" ">'$dir/keys.out'"
if wait_file "$dir/keys.out" 30 ready; then
    for k in Up C-Left S-F1 M-x BSpace Enter Tab C-a; do
        tmux -L "$sock" send-keys -t keys "$k"
        sleep 0.2
    done
    # Ctrl-C only once the keys before it are read: it empties the input.
    # The program's lines end in CR LF.
    wait_file "$dir/keys.out" 30 $'^0x1\r*$' || timed_out "keyecho to read C-a"
    tmux -L "$sock" send-keys -t keys C-c
    wait_file "$dir/keys.out" 30 SIGINT || timed_out "keyecho to take the Ctrl-C"
    tmux -L "$sock" send-keys -t keys q
fi
wait_file "$dir/keys.done" 20
want='ready
0x100026
0x120025
0x10007A
0x140078
0x8
0xD
0x9
0x1
-1 errno -9 SIGINT 1
0x71'
check "real keys" "$(tr -d '\r' <"$dir/keys.out" 2>/dev/null)" "$want"
check "real keys: exit status" "$(cat "$dir/keys.done" 2>/dev/null)" 0

stop_all
check_summary
