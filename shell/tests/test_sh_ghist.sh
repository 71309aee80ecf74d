#!/usr/bin/env bash
# The history list as a user meets it under the GUI rig: ghist in an
# interactive sh (commands from a file) picks a row, runs the edited line
# with its status, and gives 1 for Cancel and for closing; vi's g and
# emacs's ESC g in sh -i on a console (a tmux pane) take the chosen line as
# the typed one.
source "$ZQV_SRC/tests/support/gui-test.sh"
console_panes ghist
list='History List'

# wait_output TEXT: until the shell has written a line beginning with TEXT.
wait_output() { wait_until 30 "the line $1 from the shell" written "$1"; }
written() { tr -d '\r' <sh.out | grep -q "^$1"; }
row_of() { awk -v n="$1" '$0 == n { print NR - 1; exit }' <<<"$rows"; }

long=$(printf 'x%.0s' $(seq 1 3000))
cat >in.ksh <<IN
st() { return \$1; }
echo $long >/dev/null
echo one
echo 'two
three'
echo four
ghist; echo "=== picked \$?"
ghist; echo "=== cancelled \$?"
ghist; echo "=== closed \$?"
ghist; echo "=== long \$?"
ghist; echo "=== unchanged \$?"
fc -l -3
IN
HISTFILE=$(windows_path histfile) timeout 300 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/sh.exe" -i \
    <in.ksh >sh.out 2>sh.err &
shell=$!

drive -t 120 -T "$list" rows 1048
rows=$drove
check "list: commands oldest first, by their first lines" \
    "$(grep -v -e '^ghist' -e '^echo xxx' <<<"$rows" | tr '\n' '|')" "st() { return \$1; }|echo one|echo 'two|echo four|"
check "list: a row longer than the line" "$(grep -c -x "echo $long >/dev/null" <<<"$rows")" 1
check "list: the rest of a record of several lines left out" "$(grep -c "three'" <<<"$rows")" 0
drive -T "$list" text 1049
check "ghist: the line starts empty" "$drove" ""
drive -T "$list" select 1048 "$(row_of 'echo four')"
drive -T "$list" text 1049
check "a row picked: its text in the line" "$drove" "echo four"
keep_shot ghist
# The list, inside the dialog; the line below it.
drive -T "$list" rect 0; read -r dl dt dr db <<<"$drove"
drive -T "$list" rect 1048; read -r ll lt lr lb <<<"$drove"
drive -T "$list" rect 1049; read -r el et er eb <<<"$drove"
check "layout: the list inside the dialog, the line below the list" \
    "$((ll > dl && lr < dr && lt > dt && lb < et && eb < db))" 1
drive -T "$list" settext 1049 'echo edited; st 7'
drive -T "$list" click 1
wait_output "=== picked"
drive -t 60 -T "$list" click 2
wait_output "=== cancelled"
drive -t 60 -T "$list" close
wait_output "=== closed"
# A row longer than the line the caller takes: read at its own length,
# cut to the line's 2048 characters.
drive -t 60 -T "$list" rows 1048
rows=$drove
drive -T "$list" select 1048 "$(row_of "echo $long >/dev/null")"
drive -T "$list" text 1049
check "a long row: cut to the line's room" "${#drove}|${drove:0:8}" "2048|echo xxx"
drive -T "$list" click 1
wait_output "=== long"
drive -t 60 -T "$list" rows 1048
rows=$drove
drive -T "$list" select 1048 "$(row_of 'echo one')"
drive -T "$list" click 1
wait $shell
out=$(tr -d '\r' <sh.out)
check "Run: the edited line ran, with its status" "$(grep -A1 -x edited <<<"$out")" $'edited\n=== picked 7'
check "Cancel: status 1" "$(grep -c -x '=== cancelled 1' <<<"$out")" 1
check "closing: status 1" "$(grep -c -x '=== closed 1' <<<"$out")" 1
check "a long row: the cut line ran" "$(grep -B1 '^=== long' <<<"$out" | head -n 1 | wc -c)" 2044
check "a picked row unchanged runs as it was" "$(grep -B1 '^=== unchanged' <<<"$out")" $'one\n=== unchanged 0'
check "the line run is kept in the history" "$(tail -n 2 <<<"$out" | head -n 1 | cut -f2)" "echo one"
check "the shell's status" "$(tr -d '\r' <status)" 0x00000000

# No history file: the message, status 1, and no dialog.
# (a special built-in's error ends the -c string).
run sh /dev/null -c 'ghist; echo never'
check "no history file: the message" "$err" "ghist: The history file is not open"
check "no history file: status 1" "$out|$st" "|0x00000001"

# ---------------------------------------------------------------- the line editor
lines() { [ -f log ] && wc -l <log || echo 0; }
keys() {
    local want=$1 k
    shift
    for k in "$@"; do
        tmux -L "$sock" send-keys -t sh "$k"
        [ "$k" = Escape ] && sleep 0.4
    done
    wait_until 30 "line $want of the log after: $*" has_lines "$want"
}
has_lines() { [ "$(lines)" -ge "$1" ]; }
rm -f log hist done
tmux -L "$sock" new-session -d -s sh -x 100 -y 30 \
    "HISTFILE=hist HOME=. wine '$ZQV_BIN/sh.exe' -i -G -o vi; echo \$? > done"
wait_pane_prompt sh
keys 1 'echo alpha >> log' Enter
keys 1 'echo partial' Escape g
drive -t 60 -T "$list" text 1049
check "vi g: the line being edited in the field" "$drove" "echo partial"
drive -T "$list" rows 1048
check "vi g: the history listed" "$(grep -c -x 'echo alpha >> log' <<<"$drove")" 1
drive -T "$list" settext 1049 'echo picked-vi >> log'
drive -T "$list" click 1
keys 2
keys 2 'set -o emacs' Enter
keys 2 'echo e' Escape g
drive -t 60 -T "$list" settext 1049 'echo picked-emacs >> log'
drive -T "$list" click 1
keys 3
check "the chosen lines ran as typed" "$(tr -d '\r' <log)" $'alpha\npicked-vi\npicked-emacs'
tmux -L "$sock" send-keys -t sh 'exit' Enter
for _ in $(seq 1 300); do
    [ -f done ] && break
    sleep 0.1
done
check "sh -i: exit" "$(cat done 2>/dev/null)" 0
check_summary
