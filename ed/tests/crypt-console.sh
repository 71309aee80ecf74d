# Sourced by test_ed.sh: what needs a console.  The key is typed there
# (getpass reads the console) and Ctrl-C reaches only a process with a
# console.  Wine gives a program started from a terminal console input only
# while its standard input is that terminal, so the commands are typed too.  Each ed runs in a detached tmux
# pane of its own, under a Wine server of its own; every wait is bounded.
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
console_dir=$PWD
console_sock=zqved$$
stop_console() {
    tmux -L "$console_sock" kill-server >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
}
trap stop_console EXIT

# pane NAME COMMAND: COMMAND runs in a new pane; NAME.done gets its status.
pane() {
    rm -f "$console_dir/$1".*
    tmux -L "$console_sock" new-session -d -s "$1" -x 100 -y 30 -c "$console_dir" \
        "$2 2>'$console_dir/$1.err'; echo \$? >'$console_dir/$1.done'"
}
wait_for() {   # FILE SECONDS [TEXT]
    local i
    for i in $(seq 1 $(($2 * 10))); do
        if [ -s "$1" ] && { [ -z "${3:-}" ] || grep -q "$3" "$1"; }; then return 0; fi
        sleep 0.1
    done
    return 1
}
type_key() {   # NAME TEXT: typed literally, then Enter, once ed asks
    wait_for "$console_dir/$1.err" 60 'Enter file encryption key' &&
        tmux -L "$console_sock" send-keys -t "$1" -l "$2" &&
        tmux -L "$console_sock" send-keys -t "$1" Enter
}
type_lines() {   # NAME LINE...: each typed, then Enter
    local name=$1 line
    shift
    for line in "$@"; do
        tmux -L "$console_sock" send-keys -t "$name" -l "$line"
        tmux -L "$console_sock" send-keys -t "$name" Enter
        sleep 0.3
    done
}
windir() { run_windows_path "$console_dir/$1"; }

# A key and a file name that a command interpreter would expand or split.
key='%PATH%&"'
name="n%PATH%&'q.txt"
printf 'PATH=%s\nZQV_CRYPT_LOG=%s\nTMPDIR=%s\n' "$(run_windows_path "$ZQV_TOOLS")" \
    "$(windir crypt.log)" "$(windir scratch)" > crypt.env
rm -f crypt.log "$name"
pane write "wine '$ZQV_TOOLS/wl.exe' -s '$(windir write.status)' -E -e '$(windir crypt.env)' '$ZQV_BIN/ed.exe' -x >write.out"
type_key write "$key"
type_lines write a 'secret line' second . "w $name" q
wait_for "$console_dir/write.done" 60
check "crypt write: status" "$(cat write.status 2>/dev/null)" 0x00000000
check "crypt write: byte count" "$(tr -d '\r' < write.out 2>/dev/null)" 19
check "crypt write: file is not plain text" "$(grep -c secret "$name" 2>/dev/null)" 0
check "crypt write: crypt's arguments" "$(tr -d '\r' < crypt.log 2>/dev/null)" "-t"$'\n'"$key"
check "crypt write: scratch file removed" "$(ls -A scratch)" ""

rm -f crypt.log
pane read "wine '$ZQV_TOOLS/wl.exe' -s '$(windir read.status)' -E -e '$(windir crypt.env)' '$ZQV_BIN/ed.exe' -x >read.out"
type_key read "$key"
type_lines read "e $name" ,p Q
wait_for "$console_dir/read.done" 60
check "crypt read: status" "$(cat read.status 2>/dev/null)" 0x00000000
check "crypt read: the text" "$(tr -d '\r' < read.out 2>/dev/null)" "21"$'\n'"secret line"$'\n'"second"
check "crypt read: crypt's arguments" "$(tr -d '\r' < crypt.log 2>/dev/null)" "-t"$'\n'"$key"
check "crypt read: scratch file removed" "$(ls -A scratch)" ""

# A crypt that fails is a write error: the buffer stays unsaved, so q
# warns once before the second q quits.
printf 'ZQV_CRYPT_FAIL=1\n' | cat crypt.env - > cryptfail.env
pane fail "wine '$ZQV_TOOLS/wl.exe' -s '$(windir fail.status)' -E -e '$(windir cryptfail.env)' '$ZQV_BIN/ed.exe' -x >fail.out"
type_key fail "$key"
type_lines fail a kept . "w lost.txt" q q
wait_for "$console_dir/fail.done" 60
check "crypt fails: ? for w and for the first q" "$(tr -d '\r' < fail.out 2>/dev/null)" "?"$'\n'"?"
check "crypt fails: status" "$(cat fail.status 2>/dev/null)" 0x00000001
check "crypt fails: scratch file removed" "$(ls -A scratch)" ""

# Ctrl-C in text input: "?", and the command loop goes on with the buffer.
# ed runs without wl.exe here: Ctrl-C goes to every process of the console,
# and wl.exe would end.  Under Wine a console read goes on after Ctrl-C
# until its line is typed (docs/platform.md), so the first ",p" may be
# taken by the interrupted text input; the second one prints.
pane intr "wine '$ZQV_BIN/ed.exe' -s >intr.out"
sleep 3
type_lines intr a kept
sleep 1
tmux -L "$console_sock" send-keys -t intr C-c
sleep 1
type_lines intr ,p ,p Q
wait_for "$console_dir/intr.done" 30
intr_out=$(tr -d '\r' < intr.out 2>/dev/null)
check "interrupt: ? and back to the command loop" "${intr_out:0:20}" "?"$'\n'"Interrupt"$'\n'"kept"
check "interrupt: status" "$(cat intr.done 2>/dev/null)" 1

stop_console
trap - EXIT
