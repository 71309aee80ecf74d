#!/usr/bin/env bash
# The dlg built-in as scripts use it: dialogs loaded from a .res file, a
# module and the script's own embedded blocks, driven by a script of the
# shell and checked through the GUI driver under the rig; dlg list dumps
# and the messages of bad files.
source "$ZQV_SRC/tests/support/gui-test.sh"
source "$ZQV_SRC/shell/tests/dlg/fixtures.sh"
here=$ZQV_SRC/shell/tests/dlg
cp "$ZQV_BUILD/shell/dlg/driven.res" .
module=$ZQV_TESTS/test_dlg_core.exe

# Wine's note on Z: and the shell's prefix (command, script and line) are
# not the messages under test.
messages() {
    tr -d '\r' <"$1" | grep -v '^wine: Read access denied' |
        sed -E 's/^dlg: ([^ ]+ [0-9]+: )?//'
}

# sh_run NAME ARGS...: the shell through wl.exe; NAME.out, NAME.err, and
# the status in `ran`.
sh_run() {
    local name=$1
    shift
    timeout 120 wine "$ZQV_TOOLS/wl.exe" -s "$name.st" "$ZQV_BIN/sh.exe" "$@" \
        >"$name.raw" 2>"$name.eraw" </dev/null
    tr -d '\r' <"$name.raw" >"$name.out"
    messages "$name.eraw" >"$name.err"
    ran=$(cat "$name.st" 2>/dev/null)
}

res_resource driven.res 5 101 dialog101.bin
res_resource driven.res 5 102 dialog102.bin
res_resource driven.res 14 1 group1.bin
res_resource driven.res 3 1 icon1.bin
res_resource driven.res 2 201 bitmap201.bin
{
    cat "$here/driven.ksh"
    ksh_block dialog '\101' dialog101.bin
    ksh_block dialog '\102' dialog102.bin
    ksh_block group_icon '\1' group1.bin
    ksh_block icon '\1' icon1.bin
    ksh_block bitmap '\201' bitmap201.bin
} >driven.ksh
# ---- dlg list: dumps and bad files ------------------------------------------
sh_run names -c 'dlg list driven.res'
check "list: the dialogs of a .res file" "$(cat names.out)|$ran" $'101\n102\n103\n104|0x00000000'
sh_run dump -c 'dlg list driven.res 101'
check "list: the .res dump as resource-script text" "$(cat dump.out)" "$(cat "$here/driven-101.txt")"
check "list: the .res dump's status" "$ran" 0x00000000
sh_run kdump -c 'dlg list driven.ksh 101'
check "list: the same bytes embedded in a .ksh" "$(cat kdump.out)" "$(cat "$here/driven-101.txt")"
check "list: the .ksh dump's status" "$ran" 0x00000000
# The id 0101 asks for the ordinal 101, and the dump names it so.
sh_run zdump -c 'dlg list driven.res 0101; dlg list driven.ksh 0101'
check "list: an ordinal with leading zeros is named by its value" \
    "$(grep DIALOG zdump.out)|$ran" "$(head -n 1 "$here/driven-101.txt")
$(head -n 1 "$here/driven-101.txt")|0x00000000"
sh_run mnames -c "dlg list '$(windows_path "$module")'"
check "list: the dialogs of a module" "$(cat mnames.out)|$ran" $'MAIN\n101\n102|0x00000000'
sh_run mall -c "dlg list -a '$(windows_path "$module")'"
check "list -a: the dialog type and its names" "$(grep -A3 '^DIALOG:' mall.out)" \
    $'DIALOG:\n\tMAIN\n\t101\n\t102'
sh_run mdump -c "dlg list '$(windows_path "$module")' 102"
check "list: a module's dialog" "$(head -n 1 mdump.out)|$ran" "102 DIALOG 0, 0, 100, 50|0x00000000"

printf '\5\0\0\0\40\0\0\0' >old.res
head -c 32 driven.res >corrupt.res
printf '\0\0\1\0\40\0\0\0\377\377\5\0\377\377\145\0' >>corrupt.res
head -c 40 dialog101.bin >short101.bin
{ echo 'echo hi'; ksh_block dialog '\101' short101.bin; } >damaged.ksh
{ echo 'echo hi'; ksh_block dialog '\101' dialog101.bin | sed '4d'; } >cut.ksh
printf 'not a module\n' >plain.txt
# A module whose dialog 102 claims 2 MB, far past the file's own bytes.
python3 "$here/resource_size.py" "$module" big.exe 5 102 2097152
while IFS='|' read -r name args want; do
    sh_run bad -c "$args"
    check "bad file: $name" "$(cat bad.err)|$ran" "$want|0x00000002"
done <<'CASES'
missing .res|dlg list missing.res|file "missing.res": File not found. 
16-bit .res|dlg list old.res|file "old.res": resource file is not a 32-bit resource file
corrupted .res|dlg list corrupt.res 101|file "corrupt.res": Unknown format or corrupted resource file
.ksh names|dlg list driven.ksh|file "driven.ksh": Unable to enumerate dialogs in a .ksh file
.ksh block cut short|dlg list cut.ksh 101|cut.ksh: Resource named "\101" of type "dialog": decode failed
damaged template|dlg list damaged.ksh 101|Dialog "101": Unable to load dialog.  The template is damaged.
module resource past its end|dlg list big.exe 102|file "big.exe": dialog "102": Invalid data. 
no such dialog|dlg list driven.res 7|file "driven.res": dialog "7": No dialog with this name/number found.  Use `dlg list' to show all the dialog numbers.
list usage|dlg list|Usage: dlg list [-a] module [dlgid]
CASES
sh_run bigload -c 'dlg load big.exe 102'
check "bad file: dlg load of a module resource past its end" "$(cat bigload.err)|$ran" \
    'file "big.exe": dialog "102": Invalid data. |0x00000001'
sh_run badmod -c 'dlg list plain.txt'
check "bad file: not a module" "$(sed 's/: .*//' badmod.err)|$ran" 'file "plain.txt"|0x00000002'
sh_run help -c 'dlg help'
check "help: the general usage, then every row" "$(head -n 3 help.out)" \
    $'Usage: dlg keyword [options] [result]...\nwhere keywords and options are:\n\tdlg list [-a] module [dlgid]'
check "help: 34 rows, event's on two lines" "$(grep -c $'^\tdlg ' help.out)|$ran" "35|0x00000000"

# ---- a script drives its dialogs ---------------------------------------------
rm -f stages.txt
timeout 400 wine "$ZQV_TOOLS/wl.exe" -s driven.st "$ZQV_BIN/sh.exe" driven.ksh driven.res \
    "$(windows_path "$module")" "$(windows_path "$ZQV_TOOLS/blockcat.exe")" \
    >driven.raw 2>driven.eraw </dev/null &
driven=$!
width=${GUI_RIG_DESKTOP%x*} height=${GUI_RIG_DESKTOP#*x}
centred() {   # the window's rectangle is centred on the desktop within 2 pixels
    drive -T "$1" rect 0
    read -r l t r b <<<"$drove"
    echo $(($(gap $l $((width - r))) <= 2 && $(gap $t $((height - b))) <= 2))
}

wait_stage loaded
drive -t 30 -T Driven wait
check "load: the dialog shows" "$drove_st" 0
check "load -x -1 -y -1: centred" "$(centred Driven)" 1
keep_shot dlg-driven
drive -T Driven click 1001
wait_stage quiet
drive -T Driven close
wait_stage closed
drive -T Driven click 1001
drive -T Driven click 1004
drive -T Driven settext 1002 typed
drive -T Driven click 1007

wait_stage windowed
drive -t 20 -T Retitled rect 0
check "setpos: place and size; settext: the title" "$drove" "10 20 430 320"
drive -T Retitled text 1005
check "settext -c: a control's text" "$drove" Hello
drive -T Retitled state 1004
check "enabled 0: the control is disabled" "$drove" disabled
drive -T Retitled state 1002
check "setfocus: the edit control has the focus" "$drove" "enabled focused"
keep_shot dlg-windowed
drive -T Retitled click 1007
wait_stage centred
check "setpos -x -1 -y -1: centred" "$(centred Retitled)" 1
# A control is centred in the dialog's client area, whose side borders are
# alike: its middle is the window's middle across.
drive -T Retitled rect 0
read -r l t r b <<<"$drove"
drive -T Retitled rect 1001
read -r cl ct cr cb <<<"$drove"
check "setpos -c -x -1 -y -1: the control centred in the dialog" \
    "$(($(gap $((l + r)) $((cl + cr))) <= 2 && ct > t && cb < b))" 1
drive -T Retitled click 1007

wait_stage busy
# Under Wine the driver's timed message to a thread that waits outside its
# message loop never returns: the time limit ends it.
DRIVE_TIMEOUT=8 drive -T Retitled text 1005
check "busy 1: the dialog's thread answers no message" "$drove" ""
touch busy.seen
wait_stage added
drive -T Retitled text 2001
check "addcontrol: the new control with its text" "$drove" Added
drive -T Retitled text 1005
check "busy 1 twice, busy 0: the dialog answers again" "$drove" After
drive -T Retitled click 1007

wait_stage pictures
drive -t 20 -T Pictures image 65534
check "pictures: the id-less icon got 65534 and shows the icon" "$drove" icon
drive -T Pictures image 65533
check "pictures: the id-less bitmap got 65533 and shows the bitmap" "$drove" bitmap
keep_shot dlg-pictures
drive -T Pictures click 1

wait $driven
tr -d '\r' <driven.raw >driven.out
messages driven.eraw >driven.err
check "the script's status" "$(cat driven.st)" 0x00000000
# What the dialog's own thread reports while it starts (a template it
# refuses) carries the printer's plain "sh: " prefix, as every
# thread but the main one does.
pid=$(grep -o 'process ID [0-9a-f]*' driven.out | head -n 1 | cut -d' ' -f3)
check "the script's steps" "$(cat driven.out)" "$(sed "s/@PID@/${pid:-none}/" "$here/driven.want")"
# Job notices of the shell (lines from "[") are not dlg's.
check "the script's messages" "$(grep -v -e '^\[' -e '^  ' -e '^X connection' driven.err)" \
    "DeleteObject failed: Invalid handle. "

# ---- the previous foreground window ------------------------------------------
# Driven, then Pictures, then Extended come up; with Driven brought forward,
# closing Extended gives the foreground back to Pictures, which held it
# before Extended came up.
rm -f stages.txt
cp "$here/foreground.ksh" .
timeout 200 wine "$ZQV_TOOLS/wl.exe" -s foreground.st "$ZQV_BIN/sh.exe" foreground.ksh \
    driven.res "$(windows_path "$module")" >foreground.raw 2>foreground.eraw </dev/null &
fore=$!
wait_stage three
drive -t 20 -T Extended wait
drive -T Driven rect 0
check "load -x -y: the dialog's place in pixels" "$(cut -d' ' -f1,2 <<<"$drove")" "30 40"
drive -T Driven activate
drive foreground
check "foreground: the driver brought Driven forward" "$drove" Driven
drive -T Driven click 1007
wait_stage closed
drive foreground
check "close: the foreground goes back to the window before the dialog" "$drove" Pictures
drive -T Pictures click 1
wait $fore
check "foreground: the script's end" "$(tr -d '\r' <foreground.raw)|$(cat foreground.st)" \
    "done command 1|0x00000000"

# The script runs in a detached tmux pane, whose pane gives Wine a console
# (without wl.exe, which the console's Ctrl-C would end).
sock=zqvdlg$$
trap 'tmux -L "$sock" kill-server >/dev/null 2>&1; kill $wa_xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1' EXIT
cp "$here/ctrlc.ksh" .
rm -f ctrlc.log
tmux -L "$sock" new-session -d -s dlg -x 100 -y 30 \
    "wine '$ZQV_BIN/sh.exe' ctrlc.ksh driven.res; echo \$? >ctrlc.done"
logged() { tr -d '\r' 2>/dev/null <ctrlc.log; }
ready() { logged | grep -qx ready; }
wait_until 30 "the script's dialog to be ready" ready
drive -t 30 -T Driven wait
# Nothing shows when the script, past "ready", waits in dlg event: a
# pause lets it get there.
sleep 0.5
tmux -L "$sock" send-keys -t dlg C-c
wait_until 30 "the script's end after Ctrl-C" test -s ctrlc.done
check "Ctrl-C: the trap runs and dlg event reads \"break\"" "$(logged | sort)" \
    $'closed\nevent 0 break []\nready\ntrapped'
check_summary
