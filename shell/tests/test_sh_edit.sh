#!/usr/bin/env bash
# The line editor of the real sh -i as a user types it: the shell runs in a
# detached tmux pane (a server of its own, killed on every exit path) that
# gives Wine a console; each typed command appends to a log, so that the
# lines the editor delivered are read back from a file.  Every wait is
# bounded.  A Wine server of its own (see private-prefix.sh).
source "$ZQV_SRC/tests/support/console-test.sh"
console_test shedit

# The completion fixture.
touch alpha1.txt beta1 beta2 'my file'
mkdir subdir

# keys WANT_LINES KEY...: the shared one's, with a pause after Escape.
keys() {
    local want=$1
    shift
    # A pause after Escape: Wine takes ESC and a key in one read for Alt
    # with that key.
    local k
    for k in "$@"; do
        tmux -L "$sock" send-keys -t sh "$k"
        [ "$k" = Escape ] && sleep 0.4
    done
    wait_until 30 "line $want of the log after: $*" has_lines "$want"
}
console_shell="HISTFILE=hist HOME=. wine '$ZQV_BIN/sh.exe'"

# emacs: editing keys, history, the kill, completion (unique, ambiguous,
# a quoted name, a directory with its marker).  Ctrl-C has a script of its
# own, test_sh_ctrlc.sh.
start_shell -o emacs
keys 1 'echo one >> log' Enter
keys 2 'echo twX' BSpace 'o >> log' Enter
keys 3 C-p C-p Enter
keys 4 'echo junk' C-u 'echo three >> log' Enter
keys 5 'echo alp' Escape Escape '>> log' Enter
keys 6 'echo sub' Escape Escape '>> log' Enter
keys 7 'echo my' Escape Escape '>> log' Enter
keys 8 'echo be' Escape Escape '1 >> log' Enter
keys 9 'echo ab' C-b C-t ' >> log' Enter
screen=$(tmux -L "$sock" capture-pane -p -t sh)
stop_shell emacs
check "emacs: lines" "$(logged)" \
      "$(printf '%s\n' one two one three alpha1.txt subdir/ 'my file' beta1 ba)"
check "emacs: the history, exit included" "$(tr '\0' '\n' < hist | grep -c .)" 10
check "emacs: completion shows the quoted name" \
      "$([[ $screen == *'echo my\ file'* ]] && echo yes)" yes

# gmacs: ^T swaps the two characters before the cursor.
start_shell -o gmacs
keys 1 'echo abc' C-t ' >> log' Enter
stop_shell gmacs
check "gmacs: lines" "$(logged)" acb

# vi: input and command modes, motions and operators, history, the
# repeat, huge counts that neither overflow nor hang, | at the line end.
start_shell -o vi
keys 1 'echo one >> log' Enter
keys 2 'echo tow >> log' Escape 0 w l x p Enter
keys 3 Escape k 0 w c w 'three' Escape Enter
keys 4 'echo junk' Escape 0 9 9 9 9 9 9 9 9 9 9 9 x i 'echo four >> log' Enter
keys 5 'echo abcd >> log' Escape 0 w x . Enter
keys 6 'echo five >> logX' Escape 0 9 9 9 9 9 9 9 9 9 9 9 '|' x Enter
stop_shell vi
check "vi: lines" "$(logged)" "$(printf '%s\n' one two three four cd five)"

# Key records as Windows writes them, put into the console input by a
# program the shell runs: virtual keys without characters per mode, the
# console modes while a command runs (the previous line in the history is
# the conkeys command itself), the real width, the row read back.
conkeys="Z:${ZQV_TOOLS//\//\\}\\conkeys.exe"
drive() { keys "$1" "'$conkeys' '$2'" Enter; }
start_shell -o emacs
drive 1 'cho one{Home}e{End} >> log{Enter}'
drive 2 '{Up}{Up}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{BS}{BS}{BS}two{Enter}'
drive 3 'echo three >> logxy{Left}{Left}{Del}{Del}{Enter}'
keys 4 "'$conkeys' -m >> log" Enter
keys 5 "'$conkeys' -w >> log" Enter
drive 6 "echo $(printf 'w%.0s' $(seq 1 120)) >> log{Enter}"
keys 7 "'$conkeys' -s screen; echo dumped >> log" Enter
stop_shell "console emacs"
check "console emacs: lines" "$(logged)" \
      "$(printf '%s\n' one two three cooked 100 "$(printf 'w%.0s' $(seq 1 120))" dumped)"
long_row=$(tr -d '\r' < screen 2>/dev/null | grep 'wwww' | head -1)
check "console emacs: the long line scrolled within the width" \
      "$([ "${#long_row}" -le 100 ] && [ "${#long_row}" -ge 90 ] && echo yes)" yes

start_shell -o vi
drive 1 'cho one >> log{Esc}{Home}ie{Enter}'
drive 2 'echo up{Up}{Down} >> log{Enter}'
drive 3 'echo threeX >> log{Esc}{Home}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Del}{Enter}'
drive 4 '{Esc}{Up}{Up}{End}'"$(printf '{Left}%.0s' $(seq 1 11))"'ra{Enter}'
keys 5 "'$conkeys' -m >> log" Enter
stop_shell "console vi"
check "console vi: lines" "$(logged)" "$(printf '%s\n' one up three ahree cooked)"

# Wine's console window on a terminal is never visible, so the shell shows
# its errors in a box; with no display here the box cannot be made, and the
# message must still reach the console.
(unset DISPLAY; start_shell -o emacs) || fail=$((fail + 1))
keys 1 'nosuchcmd; echo back >> log' Enter
check "no display: the error on the console" \
      "$(tmux -L "$sock" capture-pane -p -t sh | grep -c 'nosuchcmd: not found')" 1
stop_shell "no display"
check "no display: the line went on" "$(logged)" back

# TMOUT: an idle prompt is warned once; a line typed then keeps the shell.
# -G keeps the warning out of a message box, on the console.
warned() { tmux -L "$sock" capture-pane -p -t sh 2>/dev/null | grep -q 'Timeout in 60 seconds'; }
waits_warned() {
    local _
    for _ in $(seq 1 300); do
        warned && return 0
        sleep 0.1
    done
    return 1
}
for mode in emacs vi; do
    start_shell -G -o $mode
    keys 1 'TMOUT=1; echo armed >> log' Enter
    check "TMOUT $mode: warned" "$(waits_warned && echo yes)" yes
    keys 2 'echo after >> log' Enter
    stop_shell "TMOUT $mode"
    check "TMOUT $mode: lines" "$(logged)" "$(printf '%s\n' armed after)"
done

check_summary
