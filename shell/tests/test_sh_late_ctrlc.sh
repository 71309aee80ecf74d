#!/usr/bin/env bash
# A Ctrl-C that ends a foreground program and reaches the interactive shell
# itself only after the program has been reaped.  The console delivers a
# Ctrl-C to each of its processes on a thread of its own, in no set order;
# the test build of the shell (build/tests/latectrlc) holds its own
# delivery back ZQV_CTRLC_DELAY_MS, so the program's end always comes
# first.  The shell must take the late delivery as part of that command's
# interrupt: not drop the line typed at the next prompt (plain reading),
# nor end the next key wait with a prompt of its own (emacs, vi).
#
# The programs are proctool, which dies of the runtime's default SIGINT
# action, reported by the wait as signal 2, and a shell script, which
# takes the Ctrl-C and ends with status 130.  The shell runs in a detached
# tmux pane that gives Wine a console, started without wl.exe, which the
# console's Ctrl-C would end.  Every wait is bounded.
source "$ZQV_SRC/tests/support/console-test.sh"
console_test shlate

late_sh=$ZQV_BUILD/tests/latectrlc/sh.exe
# Well inside the shell's bound for a late delivery, far beyond the time
# the shell needs to reap the program and prompt.
delay_ms=100

console_shell="ZQV_CTRLC_DELAY_MS=$delay_ms HOME=. wine '$late_sh'"

sleeper="'Z:$ZQV_TOOLS/proctool.exe' interruptible running"
# A script takes the Ctrl-C itself and ends with status 130.
busy_script="'$ZQV_BIN/sh.exe' -c ': > running; while :; do :; done'"

# interrupt_program CASE PROGRAM: runs the program, types Ctrl-C and checks
# that the Ctrl-C gave one prompt and no more.
interrupt_program() {
    local before after
    rm -f running
    type_keys "$2" Enter
    wait_until 30 "$1: the program to run" test -f running
    before=$(prompts)
    type_keys C-c
    wait_until 30 "$1: the prompt after the program's Ctrl-C" more_prompts "$before"
    # Long enough for a delivery the shell did not wait for to land at this
    # prompt, which is what would show the fault.
    sleep 1
    after=$(prompts)
    check "$1: one prompt after the Ctrl-C" "$after" "$((before + 1))"
}

run_cases() {
    local name=$1
    shift
    start_shell "$@"
    keys 1 'echo one >> log' Enter
    interrupt_program "$name" "$sleeper"
    keys 2 'echo status $? >> log' Enter
    keys 3 'echo next >> log' Enter
    interrupt_program "$name: a script" "$busy_script"
    keys 4 'echo script $? >> log' Enter
    # A trapped INT runs its trap once for the Ctrl-C.
    keys 5 "trap 'echo caught >> log' INT; echo set >> log" Enter
    interrupt_program "$name: trapped" "$sleeper"
    keys 7 'echo after >> log' Enter
    stop_shell "$name"
    check "$name: lines" "$(logged)" \
          "$(printf '%s\n' one 'status 130' next 'script 130' set caught after)"
}

run_cases plain
run_cases emacs -o emacs
run_cases vi -o vi
check_summary
