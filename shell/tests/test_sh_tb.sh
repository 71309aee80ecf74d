#!/usr/bin/env bash
# The console toolbar as a user meets it.  On Windows NT tb only refuses.
# On Windows 95 (a copy of sh.exe that Wine runs as Windows 95) the shell
# runs in a detached tmux pane (its console) under the GUI rig, beside a
# stand-in console window that has the "ToolbarWindow" child Wine's console
# lacks (tools/helpers/tbconsole.cpp, found through ZQV_TOOLBAR_CONSOLE).
# Lines are typed into the shell, buttons pressed and dialogs driven by the
# driver, and the results read from files the shell writes and from the
# registry.  Every wait is bounded.
source "$ZQV_SRC/tests/support/gui-test.sh"
console_panes tb
dir=$PWD
key='HKCU\Software\Dalvane\Tamblet\Shell\Toolbar'
console='ZQV Test Console'

# ---------------------------------------------------------------- Windows NT

run sh /dev/null -c 'tb list'
check "NT: tb list fails" "$st" 0x00000001
[[ $err =~ "the tb command is only implemented under Windows 95" ]] && got=ok || got=$err
check "NT: the Windows 95 message" "$got" ok

cp "$ZQV_BIN/sh.exe" sh95.exe
wine reg add 'HKCU\Software\Wine\AppDefaults\sh95.exe' /v Version /d win95 /f >/dev/null 2>&1
run ./sh95.exe /dev/null -c 'tb list'
[[ $st == 0x00000001 && $err =~ "the toolbar is not accessible from non-interactive shells" ]] && got=ok ||
    got="$st:$err"
check "Windows 95, a script: the non-interactive message" "$got" ok

# ---------------------------------------------------------------- helpers

# name=value lines of a registry key's values, in the order reg lists them.
reg_values() {
    wine reg query "$1" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \(.*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p; s/^    \(.*\)    REG_[A-Z_]*$/\1=/p' | sort
}
marks=0
count_lines() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
# say LINE: types the line into the shell and waits until it has run (it
# appends its number to the file marks).
say() {
    marks=$((marks + 1))
    tmux -L "$sock" send-keys -t sh -l "$1; echo $marks >>marks"
    tmux -L "$sock" send-keys -t sh Enter
    wait_until 30 "line $marks to finish: $1" marked "$marks"
}
marked() { [ "$(count_lines marks)" -ge "$1" ]; }
# start_shell TITLE: the Windows 95 copy, interactive with emacs editing,
# its toolbar in the window titled TITLE; waits for the first prompt.
start_shell() {
    rm -f done marks
    marks=0
    tmux -L "$sock" kill-server >/dev/null 2>&1
    tmux -L "$sock" new-session -d -s sh -x 120 -y 30 \
        "cd '$dir'; HOME=. HISTFILE=hist ZQV_TOOLBAR_CONSOLE='$1' COMSPEC='C:\\windows\\system32\\cmd.exe' SHELL='$(windows_path sh95.exe)' wine ./sh95.exe -i -o emacs; echo \$? >done; sleep 60"
}
wait_toolbar() {
    local _
    for _ in $(seq 1 100); do
        drive -T "$console" tbcount
        [ "$drove_st" = 0 ] && return 0
        sleep 0.2
    done
}
stop_shell() {
    tmux -L "$sock" send-keys -t sh -l 'exit'
    tmux -L "$sock" send-keys -t sh Enter
    wait_until 30 "the end of the shell ($1)" test -s done
    check "$1: the shell ends" "$(cat done 2>/dev/null)" 0
}
# log_lines N: waits until the file log has N lines, then gives them.
log_lines() {
    wait_until 30 "line $1 of the log" has_lines log "$1"
    tr -d '\r' <log 2>/dev/null
}
has_lines() { [ "$(count_lines "$1")" -ge "$2" ]; }
text() { tr -d '\r' <"$1" 2>/dev/null; }

python3 "$ZQV_SRC/shell/tests/make_bmp.py" s16.bmp 16 2
python3 "$ZQV_SRC/shell/tests/make_bmp.py" s24.bmp 24 2
python3 "$ZQV_SRC/shell/tests/make_bmp.py" bad16.bmp 16 2 truncated
python3 "$ZQV_SRC/shell/tests/make_bmp.py" bad24.bmp 24 2 truncated

# Values an earlier shell left at a position that a button without them
# takes: saving must remove them.
wine reg add "$key\\Button 3" /v Tooltip /d 'Stale tip' /f >/dev/null 2>&1
wine reg add "$key\\Button 3" /v 'Command Up' /d 'echo stale >>log' /f >/dev/null 2>&1

timeout 900 wine "$ZQV_TOOLS/tbconsole.exe" "$console" </dev/null >/dev/null 2>&1 &
drive -t 30 -T "$console" wait
start_shell "$console"
wait_pane_prompt sh
wait_toolbar
check "the toolbar sits in the console window" "$drove" 0
drive -T "$console" tbrect; read -r tl tt tr tb <<<"$drove"
drive -T "$console" rect 0; read -r cl ct cr cb <<<"$drove"
(( tl > cl && tt >= ct && tt < cb )) && got=ok || got="toolbar $tl $tt, console $cl $ct $cr $cb"
check "the toolbar is right of the console's own, inside the console" "$got" ok

# ---------------------------------------------------------------- tb insert, list, registry

say 'tb list >list0.txt; echo $? >>list0.txt'
check "tb list of an empty toolbar" "$(text list0.txt)" 0
say "tb insert 1 button 5 'echo hello >>log' 'Say hello'"
say "tb insert 2 check 3 'echo on >>log' 'echo off >>log' Toggle"
say 'tb insert 3 separator'
say 'tb insert 4 shbuiltin 1 winhelp; tb list >list1.txt'
check "tb list after four inserts" "$(text list1.txt)" \
'insert 1 button 5 "echo hello >>log" "Say hello"
insert 2 check 3 "echo on >>log" "Toggle"
insert 3 separator
insert 4 shbuiltin 1 "winhelp" ""'
check "registry: the button count" "$(reg_values "$key")" "Buttons=0x4"
check "registry: a normal button" "$(reg_values "$key\\Button 0")" \
'Bitmap=0x4
Command=echo hello >>log
Style=0x0
Tooltip=Say hello
Type=0x0'
check "registry: a check button with its second command" "$(reg_values "$key\\Button 1")" \
'Bitmap=0x2
Command Up=echo off >>log
Command=echo on >>log
Style=0x2
Tooltip=Toggle
Type=0x0'
check "registry: a separator has its style alone" "$(reg_values "$key\\Button 2")" "Style=0x1"
check "registry: no stale tooltip or second command at a position" "$(reg_values "$key\\Button 3")" \
'Bitmap=0x0
Command=winhelp
Style=0x0
Type=0x1'

# ---------------------------------------------------------------- buttons pressed

drive -T "$console" tbpress 0
check "a pressed button runs its command at the prompt" "$(log_lines 1)" hello
drive -T "$console" tbpress 1
drive -T "$console" tbpress 1
check "a check button runs its two commands in turn" "$(log_lines 3)" $'hello\non\noff'
drive -T "$console" tbpress 3
drive -t 30 boxes
[[ $drove =~ "Usage: winhelp [-q] [-C cid] file" ]] && got=ok || got=$drove
check "a shell built-in button: winhelp without a file gives its usage" "$got" ok

# A press while a command runs (read waits for its line) is reported and
# runs nothing.  The file reading says the shell has left the editor.
tmux -L "$sock" send-keys -t sh -l ': >reading; read x; echo "$x" >read.txt'
tmux -L "$sock" send-keys -t sh Enter
wait_until 30 "the command that reads to start" test -f reading
drive -T "$console" tbpress 0
drive -t 30 boxes
check "a press during a command: the box" "$drove" \
    $'caption: Toolbar Error\ntext: The shell is not currently in editing mode.\\nThe command cannot be executed.'
tmux -L "$sock" send-keys -t sh -l 'typed'
tmux -L "$sock" send-keys -t sh Enter
say 'echo after >>log'
check "a press during a command runs nothing" "$(log_lines 4)" $'hello\non\noff\nafter'
check "the command that ran meanwhile read its line" "$(text read.txt)" typed

# ---------------------------------------------------------------- copies of the shell

# A command that is not found comes back once its error box is answered:
# Wine's console window on a terminal is never visible, so the shell (and
# its forked copy in a pipeline) reports errors in a box, as for a hidden
# console.
lines_of() {
    wait_until 30 "line $2 of $1" has_lines "$1" "$2"
    text "$1"
}
tmux -L "$sock" send-keys -t sh -l 'nosuchcmd; echo "back $?" >>notfound.txt'
tmux -L "$sock" send-keys -t sh Enter
drive -t 30 boxes
[[ $drove =~ "nosuchcmd" && $drove =~ "not found" ]] && got=ok || got=$drove
check "a command not found: the error box" "$got" ok
check "a command not found: the line goes on" "$(lines_of notfound.txt 1)" "back 127"
tmux -L "$sock" send-keys -t sh -l '(PATH=/no/such/dir; echo x | cat); echo "back $?" >>notfound.txt'
tmux -L "$sock" send-keys -t sh Enter
drive -t 30 boxes
[[ $drove =~ "cat" && $drove =~ "not found" ]] && got=ok || got=$drove
check "a pipeline's reader not found: the error box" "$got" ok
check "a pipeline's reader not found: the line goes on" "$(lines_of notfound.txt 2)" $'back 127\nback 127'

say '{ tb list 2>pipe.err; echo $? >pipe.st; } | { read -r line; echo "$line" >pipe.out; }'
check "tb list in a pipeline: refused" "$(text pipe.st)" 1
[[ $(text pipe.err) =~ "the toolbar is not accessible from a subshell or pipeline" ]] && got=ok ||
    got=$(text pipe.err)
check "tb list in a pipeline: the message" "$got" ok
check "tb list in a pipeline: nothing listed" "$(text pipe.out)" ""
say "( tb insert 1 button 1 'echo sub' 2>sub.err; echo \$? >sub.st ); tb info -c n; echo \$n >count.txt"
check "tb insert in a subshell: refused" "$(text sub.st)" 1
check "tb insert in a subshell: the toolbar unchanged" "$(text count.txt)" 4

# ---------------------------------------------------------------- a full toolbar, tb delete

say 'i=0; while let "i < 17"; do tb insert 9 button 1 "echo b$i" 2>>loop.err; let i+=1; done'
say "tb insert 1 button 1 'echo x' 2>full.err; echo \$? >full.st; tb insert 30 separator 2>sep.err; echo \$? >sep.st"
check "the 21st button: refused" "$(text full.st)" 1
[[ $(text full.err) =~ "insert failed: toolbar is full" ]] && got=ok || got=$(text full.err)
check "the 21st button: toolbar is full" "$got" ok
check "a separator on a full toolbar" "$(text sep.st):$(text sep.err)" "0:"
say "tb delete 0 2>del.err; echo \$? >del.st; tb insert 1 button 7 'echo again >>log' Again 2>again.err; echo \$? >again.st"
check "tb delete 0 deletes the first button" "$(text del.st):$(text del.err)" "0:"
check "the deleted button's slot takes a new button" "$(text again.st):$(text again.err)" "0:"
say 'tb delete 99 2>del99.err; echo $? >del99.st'
[[ $(text del99.st) == 0 && $(text del99.err) =~ "unable to delete button 99" ]] && got=ok ||
    got="$(text del99.st):$(text del99.err)"
check "tb delete past the end: the message" "$got" ok
say 'tb info -c n; while let "n > 4"; do tb delete $n 2>>loop.err; tb info -c n; done; tb list >list2.txt'
check "no message from the loops" "$(text loop.err)" ""
check "the buttons left after deleting from the end" "$(text list2.txt)" \
'insert 1 button 7 "echo again >>log" "Again"
insert 2 check 3 "echo on >>log" "Toggle"
insert 3 separator
insert 4 shbuiltin 1 "winhelp" ""'

# ---------------------------------------------------------------- the customise dialogs

say 'tb config'
drive -t 30 -T 'Customize Toolbar' wait
check "tb config opens the customise dialog" "$drove_st" 0
drive -T 'Customize Toolbar' select 201 1
drive -T 'Customize Toolbar' click 1
drive -t 30 -T 'Customize Button' wait
check "adding a button opens Customize Button" "$drove_st" 0
keep_shot customize-button
# centred_over A B: the centre of window A's rectangle within 2 pixels of B's.
centred_over() {
    local al at ar ab bl bt br bb
    read -r al at ar ab <<<"$1"
    read -r bl bt br bb <<<"$2"
    local dx=$(((al + ar) - (bl + br))) dy=$(((at + ab) - (bt + bb)))
    (( dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4 )) && echo centred || echo "$1 over $2"
}
drive -T 'Customize Button' rect 0; button_rect=$drove
drive -T 'Customize Toolbar' rect 0; toolbar_dialog_rect=$drove
check "Customize Button is centred over the customise dialog" \
    "$(centred_over "$button_rect" "$toolbar_dialog_rect")" centred
drive -T 'Customize Button' rows 1058
check "Customize Button: the kinds of command" "$drove" $'Normal\nShell Built-In\nWinExec'
drive -T 'Customize Button' select 1058 2
drive -T 'Customize Button' buttonstate 1005; winexec_check=$drove
drive -T 'Customize Button' buttonstate 1050; winexec_group=$drove
drive -T 'Customize Button' buttonstate 1004; winexec_button=$drove
check "WinExec disables Check and Group and selects Button" \
    "$winexec_check|$winexec_group|$winexec_button" \
    "enabled=0 checked=0|enabled=0 checked=0|enabled=1 checked=1"
drive -T 'Customize Button' select 1058 0
drive -T 'Customize Button' buttonstate 1005
check "Normal enables Check again" "$drove" "enabled=1 checked=0"
drive -T 'Customize Button' click 1
drive -t 30 boxes
check "OK with an empty command: the message" "$drove" \
    $'caption: Customize Button\ntext: You must specify a command to run.'
drive -t 5 -T 'Customize Button' wait
check "OK with an empty command: the dialog stays" "$drove_st" 0

drive -T 'Customize Button' click 1001
drive -t 30 -T 'Add Bitmaps' wait
check "&Add... opens Add Bitmaps" "$drove_st" 0
small=$(windows_path s16.bmp) large=$(windows_path s24.bmp)
drive -T 'Add Bitmaps' settext 1059 "$small"
drive -T 'Add Bitmaps' settext 1060 "$large"
keep_shot add-bitmaps
drive -T 'Add Bitmaps' rect 0
check "Add Bitmaps is centred over Customize Button" "$(centred_over "$drove" "$button_rect")" centred
drive -T 'Add Bitmaps' click 1
drive -t 30 -T 'Add Bitmaps' gone
drive -T 'Customize Button' rows 1057
check "the new images follow the 27 standard ones" "$(wc -l <<<"$drove") $(sed -n '1p;27,29p' <<<"$drove" | tr '\n' ,)" \
    "29 Bitmap 1,Bitmap 27,Bitmap 28,Bitmap 29,"
check "registry: the pair of image files" "$(reg_values "$key" | grep Bitmaps)" "Bitmaps=$small\\0$large"

drive -T 'Customize Button' settext 1051 'echo custom >>log'
drive -T 'Customize Button' settext 1052 'Custom'
drive -T 'Customize Button' select 1057 27
drive -T 'Customize Button' click 1
drive -t 30 -T 'Customize Button' gone
drive -T "$console" tbcount
check "OK adds the button" "$drove" 5

drive -T 'Customize Toolbar' select 201 1
drive -T 'Customize Toolbar' click 1
drive -t 30 -T 'Customize Button' wait
drive -T 'Customize Button' click 2
drive -t 30 -T 'Customize Button' gone
drive -T "$console" tbcount
check "Cancel removes the added button" "$drove" 5
drive -T 'Customize Toolbar' click 2
drive -t 30 -T 'Customize Toolbar' gone
check "registry: the count after customising" "$(reg_values "$key" | grep Buttons)" "Buttons=0x5"

say 'tb list >list3.txt'
custom_at=$(grep -n 'echo custom' list3.txt | cut -d: -f1)
check "tb list shows the customised button" "$(sed -n "${custom_at:-1}p" list3.txt | tr -d '\r')" \
    'insert '"$((custom_at - 1))"' button 28 "echo custom >>log" "Custom"'
drive -T "$console" tbpress $((custom_at - 2))
check "the customised button runs its command" "$(log_lines 5 | tail -n 1)" custom

# ---------------------------------------------------------------- tb bitmap

say 'tb bitmap s16.bmp s24.bmp first 2>bm.err; echo $? $first >bm.txt'
check "tb bitmap: the first new image after the dialog's two" "$(text bm.txt):$(text bm.err)" "0 29:"
say 'tb bitmap bad16.bmp bad24.bmp r 2>bad.err; echo $? $r >bad.txt'
[[ $(text bad.txt) == "1 -1" && $(text bad.err) =~ '"bad16.bmp": unable to add bitmap resource' ]] &&
    got=ok || got="$(text bad.txt):$(text bad.err)"
check "tb bitmap: a file shorter than its headers say is refused" "$got" ok
say 'tb bitmap s16.bmp 2>usage.err; echo $? >usage.st'
[[ $(text usage.st) == 2 && $(text usage.err) =~ "tb bitmap [-d] 16x16.bmp 24x24.bmp [result]" ]] &&
    got=ok || got="$(text usage.st):$(text usage.err)"
check "tb bitmap with one file: the usage" "$got" ok

# ---------------------------------------------------------------- a restart

say 'tb list >before.txt'
stop_shell "first shell"
start_shell "$console"
wait_pane_prompt sh
wait_toolbar
say 'tb list >after.txt'
check "a restart restores the same buttons and images" "$(text after.txt)" "$(text before.txt)"
check "the restored list" "$(head -n 2 after.txt | tr -d '\r')" \
    "bitmap \"$small\" \"$large\"
bitmap \"s16.bmp\" \"s24.bmp\""
keep_shot toolbar

# A tooltip longer than the room the customise dialog gives for a button's
# name (and than a tooltip's 80 characters): the text is cut to that room,
# and the whole tooltip stays the button's.
long=$(printf 'tip%.0s' $(seq 1 130))
say "tb insert 6 button 2 'echo long >>log' $long"
say 'tb config'
drive -t 30 -T 'Customize Toolbar' wait
check "a long tooltip: the customise dialog opens" "$drove_st" 0
drive -T 'Customize Toolbar' click 2
drive -t 30 -T 'Customize Toolbar' gone
say 'tb list >long.txt'
check "a long tooltip: kept whole" "$(tail -n 1 long.txt | tr -d '\r')" "insert 6 button 2 \"echo long >>log\" \"$long\""
check "registry: the long tooltip" "$(reg_values "$key\\Button 5" | grep Tooltip)" "Tooltip=$long"
# A command from the command line has no length limit: tb list gives it
# whole (4096 characters here).
say 'c=word; i=0; while let "i < 10"; do c=$c$c; let i+=1; done; tb insert 1 button 1 "echo $c" Longer; tb list >longcmd.txt; tb delete 1'
c=word; for _ in $(seq 1 10); do c=$c$c; done
check "a long command: listed whole" "$(grep Longer longcmd.txt | tr -d '\r')" "insert 1 button 1 \"echo $c\" \"Longer\""
# Remove All Bitmaps: No keeps the pairs, Yes forgets them (the images
# stay until the next start).
say 'tb config'
drive -t 30 -T 'Customize Toolbar' select 201 1
drive -T 'Customize Toolbar' click 1
drive -t 30 -T 'Customize Button' click 1001
drive -t 30 -T 'Add Bitmaps' click 1003
drive -t 30 boxes -a 7
check "Remove All Bitmaps asks first" "$drove" \
    $'caption: Confirm Bitmap Delete\ntext: This will remove all user-defined bitmaps from the toolbar.\\nAre you sure?'
check "Remove All Bitmaps answered No: the pairs stay" "$(reg_values "$key" | grep -c Bitmaps)" 1
drive -T 'Add Bitmaps' click 1003
drive -t 30 boxes -a 6
drive -t 30 boxes
check "Remove All Bitmaps answered Yes: the note" "$drove" \
    $'caption: Bitmap Delete\ntext: Bitmaps will be removed when the shell is restarted.'
check "Remove All Bitmaps answered Yes: the pairs forgotten" "$(reg_values "$key" | grep -c Bitmaps)" 0
drive -T 'Add Bitmaps' click 2
drive -t 30 -T 'Add Bitmaps' gone
drive -T 'Customize Button' click 2
drive -t 30 -T 'Customize Button' gone
drive -T 'Customize Toolbar' click 2
drive -t 30 -T 'Customize Toolbar' gone
say 'tb bitmap s16.bmp s24.bmp 2>/dev/null; tb bitmap -d 2>forget.err; echo $? >forget.st'
[[ $(text forget.st) == 0 && $(text forget.err) =~ "bitmaps will be removed when the shell is restarted" ]] &&
    got=ok || got="$(text forget.st):$(text forget.err)"
check "tb bitmap -d: the note" "$got" ok
check "tb bitmap -d: the pairs forgotten" "$(reg_values "$key" | grep -c Bitmaps)" 0
drive -T "$console" tbrect; read -r _ small_top _ small_bottom <<<"$drove"
stop_shell "restarted shell"

# At 120 logical dots an inch the toolbar takes the 24x24 images, and the
# 24x24 file of each pair.
wine reg add 'HKCC\Display\Settings' /v DPILogicalX /d 120 /f >/dev/null 2>&1
wine reg add "$key" /v Bitmaps /t REG_BINARY /d 7831360078323400 /f >/dev/null 2>&1
start_shell "$console"
wait_pane_prompt sh
wait_toolbar
drive -T "$console" tbrect; read -r _ large_top _ large_bottom <<<"$drove"
(( large_bottom - large_top > small_bottom - small_top )) && got=ok ||
    got="$small_top-$small_bottom, $large_top-$large_bottom"
check "large images: a taller toolbar" "$got" ok
say 'tb bitmap bad16.bmp s24.bmp r 2>large.err; echo $? >large.st; tb bitmap s16.bmp bad24.bmp r 2>large-bad.err; echo $? $r >large-bad.txt'
check "large images: the 24x24 file is added" "$(text large.st):$(text large.err)" "0:"
[[ $(text large-bad.txt) == "1 -1" && $(text large-bad.err) =~ '"bad24.bmp": unable to add bitmap resource' ]] &&
    got=ok || got="$(text large-bad.txt):$(text large-bad.err)"
check "large images: a bad 24x24 file is refused by its name" "$got" ok
# A list of image files without its closing empty string (as a hand-made
# value may be): the next pair is remembered after it, not joined to it.
say 'tb list >large-list.txt'
check "a list without its end: the pairs apart" "$(grep bitmap large-list.txt | tr -d '\r')" \
    'bitmap "x16" "x24"
bitmap "bad16.bmp" "s24.bmp"'

# The other two kinds of button, and the usage texts.
say "tb insert 1 shbuiltin 1 about; tb insert 2 winexec 2 'Z:\\no\\such\\program.exe'"
drive -T "$console" tbpress 0
drive -t 30 -T 'About ZQV Tamblet' wait
check "a shell built-in button: about opens the About box" "$drove_st" 0
drive -T 'About ZQV Tamblet' click 1
drive -t 30 -T 'About ZQV Tamblet' gone
drive -T "$console" tbpress 1
drive -t 30 boxes
[[ $drove =~ 'no\such\program.exe: WinExec failed - make sure the path you specified is correct' ]] &&
    got=ok || got=$drove
check "a WinExec button whose program is missing: the message" "$got" ok
say 'for c in "" "frob" "insert 1" "insert 1 check 2" "delete" "info" "info -x n" "bitmap a"; do tb $c 2>>usage2.err; echo $? >>usage2.st; done'
check "usage errors: status 2 each" "$(text usage2.st | tr '\n' ' ')" "2 2 2 2 2 2 2 2 "
grep -c 'Usage: tb bitmap|config|delete|info|insert|list \.\.\.' usage2.err >usage2.count
grep -c 'Usage: tb insert index separator|button|check|group|shbuiltin|winexec bitmap_id command \[command\] \[tooltip\]' usage2.err >>usage2.count
grep -c 'Usage: tb delete button' usage2.err >>usage2.count
grep -c 'Usage: tb info -c result' usage2.err >>usage2.count
grep -c 'Usage: tb bitmap \[-d\] 16x16.bmp 24x24.bmp \[result\]' usage2.err >>usage2.count
check "usage errors: the texts" "$(text usage2.count | tr '\n' ' ')" "2 2 1 2 1 "
stop_shell "shell with large images"
wine reg delete 'HKCC\Display\Settings' /v DPILogicalX /f >/dev/null 2>&1
drive -T "$console" close

# ---------------------------------------------------------------- a console without a toolbar

# Every insert fails there; a failed insert gives its slot back, so the
# 21st still fails as an insert, not as a full toolbar.
bare='ZQV Bare Console'
timeout 300 wine "$ZQV_TOOLS/tbconsole.exe" -n "$bare" </dev/null >/dev/null 2>&1 &
drive -t 30 -T "$bare" wait
start_shell "$bare"
drive -t 60 boxes
[[ $drove =~ "no toolbar" ]] && got=ok || got=$drove
check "a console without a toolbar: the message" "$got" ok
wait_pane_prompt sh
say 'i=0; while let "i < 20"; do tb insert 1 button 1 x 2>>bare-loop.err; let i+=1; done'
say 'tb insert 1 button 1 x 2>bare.err; echo $? >bare.st'
[[ $(text bare.st) == 1 && $(text bare.err) =~ "insert before button 1: insert failed" ]] && got=ok ||
    got="$(text bare.st):$(text bare.err)"
check "the 21st failed insert is still an insert failure" "$got" ok
stop_shell "shell without a toolbar"
drive -T "$bare" close

check_summary
