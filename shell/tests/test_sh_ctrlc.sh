#!/usr/bin/env bash
# Ctrl-C typed to the real sh -i: at the prompt, while a foreground program
# runs, with INT trapped, after an error, and with each line editor.  The
# shell runs in a detached tmux pane (a server of its own) that gives Wine a
# console; it is started without wl.exe, which the console's Ctrl-C would
# end.  Commands append to a log, read back from a file; every wait is
# bounded.
#
# Under Wine a Ctrl-C does not end a plain console read: the shell acts on
# it when the read returns, so each Ctrl-C at the prompt is followed by
# Enter, which on Windows merely gives one more prompt.
set -uo pipefail
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
source "$ZQV_SRC/tests/support/script-check.sh"
find . -mindepth 1 -delete
sock=zqvshctrlc$$
stop_all() {
    tmux -L "$sock" kill-server >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
}
trap stop_all EXIT

lines() { [ -f log ] && wc -l < log || echo 0; }
logged() { tr -d '\r' < log; }
type_keys() { tmux -L "$sock" send-keys -t sh "$@"; }
# Every wait below is bounded at 30 s, long enough for a loaded machine.
# keys WANT_LINES KEY...: types the keys and waits for the log to grow.
keys() {
    local want=$1
    shift
    type_keys "$@"
    for _ in $(seq 1 300); do
        [ "$(lines)" -ge "$want" ] && return 0
        sleep 0.1
    done
}
# A file the busy child writes once it runs.
wait_for() {
    for _ in $(seq 1 300); do
        [ -f "$1" ] && return 0
        sleep 0.1
    done
}
interrupt() {
    sleep 0.3
    type_keys C-c
    sleep 0.5
}
# Empty prompts on the pane, its history included.
prompts() { tmux -L "$sock" capture-pane -p -S - -t sh 2>/dev/null | grep -c '^\$ *$'; }
# interrupt_child: a Ctrl-C for the foreground program, then a wait for
# the prompt after it; the shell drops typed-ahead input when it takes
# the interrupt, so a line typed before that prompt could be lost.
interrupt_child() {
    local before
    before=$(prompts)
    interrupt
    for _ in $(seq 1 300); do
        [ "$(prompts)" -gt "$before" ] && return 0
        sleep 0.1
    done
}
start_shell() {
    rm -f log done running
    tmux -L "$sock" new-session -d -s sh -x 100 -y 30 \
        "HOME=. wine '$ZQV_BIN/sh.exe' -i $*; echo \$? > done"
    for _ in $(seq 1 300); do
        tmux -L "$sock" capture-pane -p -t sh 2>/dev/null | grep -qE '^\$( |$)' && break
        sleep 0.1
    done
}
stop_shell() {
    type_keys 'exit' Enter
    for _ in $(seq 1 300); do
        [ -f done ] && break
        sleep 0.1
    done
    check "$1: exit" "$(cat done 2>/dev/null)" 0
    tmux -L "$sock" kill-server >/dev/null 2>&1 || true
}

busy="'$ZQV_BIN/sh.exe' -c ': > running; while :; do :; done'"

# One pass over the behaviours; $1 names the reading (plain, emacs, vi).
run_cases() {
    local name=$1
    shift
    start_shell "$@"
    keys 1 'echo one >> log' Enter
    # At the prompt: the half line is dropped, the shell prompts again.
    type_keys 'echo half >> log'
    interrupt
    type_keys Enter
    keys 2 'echo alive >> log' Enter
    # An error unwinds to the prompt the same way.
    type_keys 'echo ${nosuch?unset}' Enter
    keys 3 'echo still >> log' Enter
    # A foreground program ends; the shell takes its status.
    rm -f running
    type_keys "$busy" Enter
    wait_for running
    interrupt_child
    keys 4 'echo status $? >> log' Enter
    # A trapped INT runs its trap and the shell goes on.
    keys 5 "trap 'echo caught >> log' INT; echo set >> log" Enter
    type_keys 'echo dropped >> log'
    interrupt
    type_keys Enter
    keys 7 'echo after >> log' Enter
    stop_shell "$name"
    check "$name: lines" "$(logged)" \
          "$(printf '%s\n' one alive still 'status 130' set caught after)"
}

run_cases plain
run_cases emacs -o emacs
run_cases vi -o vi
check_summary
