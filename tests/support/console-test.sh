# Sourced first by the script tests that type to the real sh -i: the shell
# runs in a detached tmux pane (a server of its own) that gives Wine a
# console, on a Wine server of its own (private-prefix.sh); commands the
# test types append to the file log, read back from it.  The tmux server and
# the Wine server stop when the script ends.
#
# console_test NAME: the prologue, with the tmux socket named after NAME.
set -uo pipefail
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
source "$ZQV_SRC/tests/support/script-check.sh"

console_test() {
    private_wine_prefix
    find . -mindepth 1 -delete
    sock=zqv$1$$
    trap stop_console EXIT
}
stop_console() {
    tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
}

lines() { [ -f log ] && wc -l < log || echo 0; }
has_lines() { [ "$(lines)" -ge "$1" ]; }
logged() { tr -d '\r' < log; }
type_keys() { tmux -L "$sock" send-keys -t sh "$@"; }
# The pane's lines, its history included.
pane() { tmux -L "$sock" capture-pane -p -S - -t sh 2>/dev/null; }
# The prompts the pane has shown, whatever was typed after them (the pane
# drops the blank after an empty prompt).
prompts() { pane | grep -cE '^\$( |$)'; }
more_prompts() { [ "$(prompts)" -gt "$1" ]; }

# Every wait is bounded at 30 s, long enough for a loaded machine; a wait
# that runs out is a failed check of its own.
# keys WANT_LINES KEY...: types the keys and waits for the log to grow.
keys() {
    local want=$1
    shift
    type_keys "$@"
    wait_until 30 "line $want of the log after: $*" has_lines "$want"
}
# start_shell ARG...: sh -i ARG... in a new pane, started the way
# console_shell says (its environment and program; without wl.exe, which
# the console's Ctrl-C would end); its status goes to the file done.
console_shell="HOME=. wine '$ZQV_BIN/sh.exe'"
start_shell() {
    rm -f log hist done running
    tmux -L "$sock" new-session -d -s sh -x 100 -y 30 "$console_shell -i $*; echo \$? > done"
    wait_until 30 "the first prompt of sh -i $*" more_prompts 0
}
# stop_shell NAME: exit typed; the shell must end with 0.
stop_shell() {
    type_keys 'exit' Enter
    wait_until 30 "the end of the shell ($1)" test -f done
    check "$1: exit" "$(cat done 2>/dev/null)" 0
    tmux -L "$sock" kill-server >/dev/null 2>&1 || true
}
