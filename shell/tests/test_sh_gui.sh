#!/usr/bin/env bash
# The shell's error message box as a user meets it: sh on a console (a
# detached tmux pane, whose pane gives Wine a console) under the GUI rig,
# the box read back and dismissed by the driver.  -G, and standard error
# on a file, print the message instead.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/gui-rig.sh"
start_gui_rig
sock=zqvgui$$
trap 'tmux -L "$sock" kill-server >/dev/null 2>&1; kill $wa_xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1' EXIT
dir=$PWD
sh_exe=$ZQV_BIN/sh.exe

# on_console NAME COMMAND: COMMAND in a new tmux window; its exit status
# lands in NAME.done.
on_console() {
    local name=$1 command=$2
    rm -f "$dir/$name.done"
    if tmux -L "$sock" has-session 2>/dev/null; then
        tmux -L "$sock" new-window -d -t gui "$command; echo \$? >'$dir/$name.done'; sleep 30"
    else
        tmux -L "$sock" new-session -d -s gui -x 120 -y 30 "$command; echo \$? >'$dir/$name.done'; sleep 30"
    fi
}
wait_done() {
    local _
    for _ in $(seq 1 300); do
        [ -s "$dir/$1.done" ] && break
        sleep 0.1
    done
    cat "$dir/$1.done" 2>/dev/null
}

printf 'echo one\n\nif\n' >bad.ksh
badpath=$(windows_path bad.ksh)

on_console command "wine '$sh_exe' -o guierror -c 'if'"
drive -t 60 boxes
check "box: a syntax error in a -c string" "$drove" \
    $'caption: Korn Shell Error\ntext: \\nShell Error: syntax error: got EOF, expecting Command\\n\\n'
check "box: the shell's status after the box" "$(wait_done command)" 1

on_console script "wine '$sh_exe' -o guierror '$badpath'"
drive -t 60 -T 'Korn Shell Error' wait
keep_shot error-box
drive -t 60 boxes
check "box: the script's name and line above the error" "$drove" \
    $'caption: Korn Shell Error\ntext: Command '"$badpath"$', Line 3\\n\\nShell Error: syntax error: got EOF, expecting Command\\n\\n'
wait_done script >/dev/null

on_console suppressed "wine '$sh_exe' -G -o guierror -c 'if'"
drive -t 5 boxes
check "-G: no box" "$drove_st" 1
check "-G: the shell's status" "$(wait_done suppressed)" 1

on_console redirected "wine '$sh_exe' -o guierror -c 'if' 2>'$dir/err.txt'"
drive -t 5 boxes
check "stderr on a file: no box" "$drove_st" 1
wait_done redirected >/dev/null
check "stderr on a file: the message printed" "$(tr -d '\r' <err.txt)" \
    "syntax error: got EOF, expecting Command"

# Wine's console on a terminal has a window that is never visible: a
# hidden console shows the box even with guierror off.
on_console hidden "wine '$sh_exe' -c 'if'"
drive -t 60 boxes
check "guierror off, the console window hidden: the box" "$(head -n 1 <<<"$drove")" \
    "caption: Korn Shell Error"
wait_done hidden >/dev/null

# A console window in view (wineconsole's own, under the rig's desktop):
# the error typed into it goes to the console, not into a box.
timeout 90 wine wineconsole "$sh_exe" </dev/null >/dev/null 2>&1 &
console=$!
drive -t 30 -C WineConsoleClass wait
check "console in view: shown" "$drove_st" 0
drive -C WineConsoleClass keys 'if{ENTER}'
drive -t 8 boxes
check "console in view, guierror off: no box" "$drove_st" 1
keep_shot console-error
drive -C WineConsoleClass close
wait $console
check_summary
