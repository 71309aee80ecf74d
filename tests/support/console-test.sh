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
