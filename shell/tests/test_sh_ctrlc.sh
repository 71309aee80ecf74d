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
source "$ZQV_SRC/tests/support/console-test.sh"
console_test shctrlc

# A typed line, as the console or the editor echoes it after the prompt.
shown() { pane | grep -qF -- "\$ $1"; }
# typed_line_interrupted TEXT: TEXT typed at the prompt, then Ctrl-C and
# Enter; waits for the prompt after them.  The shell drops typed-ahead
# input when it takes the interrupt, so the next line is typed only after
# that prompt.
typed_line_interrupted() {
    local before
    type_keys "$1"
    wait_until 30 "the typed line on the pane: $1" shown "$1"
    before=$(prompts)
    type_keys C-c
    if [ "$name" = plain ]; then
        # A plain console read shows nothing of the Ctrl-C, which Wine's
        # console delivers on a thread of its own: a pause lets it arrive
        # before the Enter that ends the read.
        sleep 1
    else
        wait_until 30 "the prompt after Ctrl-C" more_prompts "$before"
        before=$(prompts)
    fi
    type_keys Enter
    wait_until 30 "the prompt after Ctrl-C and Enter" more_prompts "$before"
}
# interrupt_child: a Ctrl-C for the foreground program, then a wait for
# the prompt after it.
interrupt_child() {
    local before
    before=$(prompts)
    sleep 0.3
    type_keys C-c
    wait_until 30 "the prompt after the program's Ctrl-C" more_prompts "$before"
}
# line_to_prompt KEY...: types a line whose end is a new prompt (an error).
line_to_prompt() {
    local before
    before=$(prompts)
    type_keys "$@"
    wait_until 30 "the prompt after: $*" more_prompts "$before"
}

busy="'$ZQV_BIN/sh.exe' -c ': > running; while :; do :; done'"

# One pass over the behaviours; $1 names the reading (plain, emacs, vi).
run_cases() {
    local name=$1
    shift
    start_shell "$@"
    keys 1 'echo one >> log' Enter
    # At the prompt: the half line is dropped, the shell prompts again.
    typed_line_interrupted 'echo half >> log'
    keys 2 'echo alive >> log' Enter
    # An error unwinds to the prompt the same way.
    line_to_prompt 'echo ${nosuch?unset}' Enter
    keys 3 'echo still >> log' Enter
    # A foreground program ends; the shell takes its status.
    rm -f running
    type_keys "$busy" Enter
    wait_until 30 "the busy program to run" test -f running
    interrupt_child
    keys 4 'echo status $? >> log' Enter
    # A trapped INT runs its trap and the shell goes on.
    keys 5 "trap 'echo caught >> log' INT; echo set >> log" Enter
    typed_line_interrupted 'echo dropped >> log'
    keys 7 'echo after >> log' Enter
    stop_shell "$name"
    check "$name: lines" "$(logged)" \
          "$(printf '%s\n' one alive still 'status 130' set caught after)"
}

run_cases plain
run_cases emacs -o emacs
run_cases vi -o vi
check_summary
