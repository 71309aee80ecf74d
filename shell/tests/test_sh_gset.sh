#!/usr/bin/env bash
# The gset options sheet as a user meets it: sh -i (through wl.exe, its
# commands from a file) runs gset under the GUI rig; the driver reads and
# changes the pages' controls and presses OK or Cancel, and the shell's
# next commands show what the sheet changed (set -o, the prompts, the
# history file).  Save is checked value by value with `wine reg query`, and
# what it saved is read back by a new interactive shell.  Entries that
# cannot be applied keep the sheet open with their message.  One
# screenshot per page is kept.
source "$ZQV_SRC/tests/support/gui-test.sh"

sheet='Korn Shell Options'
key='HKCU\Software\Dalvane\Tamblet\Shell'
mkdir tmp
printf 'HOME=.\nTMPDIR=tmp\nHISTFILE=h1\n' >shell.env

# open_sheet NAME [sh ARGUMENTS...] <<< LINES: the shell on those input
# lines in the background, until its sheet is shown (sheet_st 0).
open_sheet() {
    shell_name=$1
    shift
    local args=("$@")
    [ ${#args[@]} -eq 0 ] && args=(-i)
    cat >"$shell_name.in"
    rm -f "$shell_name.status"
    timeout 200 wine "$ZQV_TOOLS/wl.exe" -s "$shell_name.status" -E -e shell.env "$ZQV_BIN/sh.exe" \
        "${args[@]}" <"$shell_name.in" >"$shell_name.out" 2>"$shell_name.err" &
    shell_pid=$!
    drive -t 90 -T "$sheet" wait
    sheet_st=$drove_st
}
# on_sheet ARGS...: a driver command on the sheet.
on_sheet() { drive -T "$sheet" "$@"; }
to_page() {
    on_sheet page "$1"
    [ "$drove_st" = 0 ] || timed_out "page $1 of the sheet"
}
# close_sheet BUTTON: OK (1) or Cancel (2); the shell then ends: `out`,
# `err`, `st` and `on` (the options set -o showed on, blank-separated).
close_sheet() {
    on_sheet click "$1"
    drive -t 30 -T "$sheet" gone
    gone_st=$drove_st
    wait "$shell_pid"
    out=$(tr -d '\r' <"$shell_name.out")
    err=$(run_err_text "$shell_name.err")
    st=$(cat "$shell_name.status" 2>/dev/null || echo none)
    on=$(sed -n 's/^-o //p' <<<"$out" | tr '\n' ' ')
}
# states PAGE ID...: the check state of each button of the page, joined.
states() {
    local page=$1 id result=
    shift
    to_page "$page"
    for id in "$@"; do
        on_sheet checked "$id"
        result+=$drove
    done
    printf '%s' "$result"
}
clicks() {
    local id
    for id in "$@"; do on_sheet click "$id"; done
}
readonly_field() {
    on_sheet style "$1"
    echo $(((drove & 0x800) != 0))
}
# saved NAME: the value as `wine reg query` shows it, "TYPE|DATA"; empty
# when there is none.
saved() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^    $1    \(REG_[A-Z_]*\)    /\1|/p"
}

# ---------------------------------------------------------------- the option pages and Edit

open_sheet options <<'EOF'
set -o noclobber -o verbose
gset
set -o
EOF
check "options: the sheet is shown" "$sheet_st" 0
check "User: from the options" "$(states 0 1000 1001 1002)" 100
keep_shot gset-user
# The check boxes lie inside the sheet, one below another.
on_sheet rect 0; read -r sl st_ sr sb <<<"$drove"
on_sheet rect 1000; read -r al at ar ab <<<"$drove"
on_sheet rect 1002; read -r cl ct cr cb <<<"$drove"
check "User: the boxes inside the sheet, in order" \
    "$((al > sl && ar < sr && at > st_ && cb < sb && ct > ab))" 1
clicks 1000 1001 1002
check "Environment: from the options" "$(states 1 1004 1002 1003)" 000
keep_shot gset-environment
clicks 1004 1002 1003
check "Edit: no mode on, the console's own editing chosen" "$(states 2 1010 1009 1008)" 001
keep_shot gset-edit
clicks 1010
check "Messages: from the options" "$(states 3 1010 1011 1012)" 100
keep_shot gset-messages
clicks 1010 1011 1012
close_sheet 1
check "options: OK ends the sheet" "$gone_st" 0
check "options: each box as set -o shows it" "$on" \
    "allexport guierror ignoreeof interactive keyword noglob nounset vi xtrace "
check "options: the shell went on" "$st" 0x00000000

# Edit: emacs on gives EMACS; the console's own editing turns vi and emacs
# off; gmacs is neither shown nor changed.
edit_cases=(
    'emacs|010|1008|+o emacs +o gmacs +o vi'
    'gmacs|001||+o emacs -o gmacs +o vi'
    'vi|100|1009|-o emacs +o gmacs +o vi'
)
for c in "${edit_cases[@]}"; do
    IFS='|' read -r mode shown choose want <<<"$c"
    open_sheet "edit-$mode" <<<"set -o $mode"$'\ngset\nset -o'
    check "Edit with $mode on: shown" "$(states 2 1010 1009 1008)" "$shown"
    [ -n "$choose" ] && clicks "$choose"
    close_sheet 1
    check "Edit with $mode on: afterwards" "$(grep -E -e '^.o (emacs|gmacs|vi)$' <<<"$out" | tr '\n' ' ')" "$want "
done

open_sheet cancel <<'EOF'
set -o noclobber
gset
set -o
EOF
clicks 1000
to_page 3
clicks 1011
to_page 4
on_sheet text 1038
check "Prompt: PS1 of a preset shows the preset" "$drove" Default
check "Prompt: a preset's text cannot be edited" "$(readonly_field 1039)" 1
close_sheet 2
check "Cancel: nothing changed" "$on" "interactive noclobber "

# ---------------------------------------------------------------- Prompt

# A history of this shell's own, so that its commands are numbered from 1.
rm -f h1
open_sheet prompt <<'EOF'
PS1='x> '
set -o guierror
gset
echo "$PS1|$PS2|$PS3"
EOF
to_page 4
on_sheet text 1038
check "Prompt: another PS1 is Custom" "$drove" Custom
check "Prompt: Custom can be edited" "$(readonly_field 1039)" 0
on_sheet rows 1038
check "Prompt: the presets, sorted" "$(tr '\n' '|' <<<"$drove")" \
    "Custom|Default|Directory|Directory and History|History Number|SuperUser|Time|"
on_sheet text 1041
check "Prompt: the preview" "$drove" '\nx> cat <<eof\n> input to cat\neof'
on_sheet select 1038 'History Number'
on_sheet text 1039
check "Prompt: a preset writes its text" "$drove" '! $ '
check "Prompt: and locks it" "$(readonly_field 1039)" 1
on_sheet text 1041
check "Prompt: the history number in the preview" "$drove" '\n4 $ cat <<eof\n> input to cat\neof'
on_sheet select 1038 Custom
check "Prompt: Custom unlocks the text" "$(readonly_field 1039)" 0
preview_cases=(
    'P$((6*7))!!> |> |\nP42!> cat <<eof\n> input to cat\neof'
    '${nosuch?unset here} |> |\nError cat <<eof\n> input to cat\neof'
    '$(echo sub) $ |> |\nsub $ cat <<eof\n> input to cat\neof'
    'P1> |+> |\nP1> cat <<eof\n+> input to cat\neof'
)
for c in "${preview_cases[@]}"; do
    IFS='|' read -r ps1 ps2 want <<<"$c"
    on_sheet settext 1039 "$ps1"
    on_sheet settext 1040 "$ps2"
    on_sheet text 1041
    check "Prompt: the preview of '$ps1' and '$ps2'" "$drove" "$want"
done
keep_shot gset-prompt
on_sheet settext 1042 'P3> '
close_sheet 1
check "Prompt: the prompts set" "$(tail -n 1 <<<"$out")" 'P1> |+> |P3> '
# Standard error is a file: the preview's error is printed there.
check "Prompt: the preview's error printed" "$(grep -o 'gset: unset here' <<<"$err" | wc -l)" 2
check "Prompt: the next prompt is the new PS1" "$(sed 's/gset: unset here//' <<<"$err" | tr -d '\n')" \
    '$ x> x> P1> P1> '

# A prompt the shell refuses to change keeps the sheet open with the
# shell's message; the others are set.
open_sheet readonly <<'EOF'
typeset -r PS2
gset
echo "$PS1|$PS2|$PS3"
EOF
to_page 4
on_sheet settext 1040 'new> '
on_sheet settext 1042 'P3> '
on_sheet click 1
drive -t 1 -T "$sheet" gone
check "Prompt: a read-only PS2 keeps the sheet open" "$drove_st" 1
close_sheet 2
check "Prompt: the read-only PS2's message" "$(grep -c 'PS2: readonly variable' <<<"$err")" 1
check "Prompt: the other prompts set, PS2 kept" "$(tail -n 1 <<<"$out")" '$ |> |P3> '

# A script's EXIT trap belongs to the script's end: an error in the
# preview lands back in the sheet and does not run it; a preview's own
# command substitution keeps its EXIT trap.
open_sheet exittrap -c "trap 'echo trapped' EXIT; gset; echo after" </dev/null
to_page 4
on_sheet select 1038 Custom
on_sheet settext 1039 '${nosuch?unset here} '
on_sheet settext 1039 "\$(trap 'printf T' EXIT; printf S) "
on_sheet text 1041
check "Prompt: a preview's subshell runs its own EXIT trap" "$drove" '\nST cat <<eof\n> input to cat\neof'
close_sheet 2
check "Prompt: a preview's error leaves the script's EXIT trap for its end" "$out" $'after\ntrapped'

# On a console (a tmux pane, whose console window Wine never shows) the
# shell's errors go into the message box; the preview's never do, and
# they are not gset's errors: the script goes on after the sheet (a
# special built-in's error would end it).
console_panes gset
tmux -L "$sock" new-session -d -s gset -x 120 -y 30 \
    "wine '$ZQV_BIN/sh.exe' -c 'gset; : \${nosuch?after the sheet}'; sleep 30"
drive -t 90 -T "$sheet" wait
to_page 4
on_sheet select 1038 Custom
on_sheet settext 1039 '${nosuch?unset here} '
on_sheet text 1041
check "Prompt on a console: the preview's error" "${drove:0:8}" '\nError '
drive -t 2 boxes
check "Prompt on a console: no box for the preview" "$drove_st" 1
on_sheet click 2
drive -t 30 boxes
check "Prompt on a console: the shell's own error afterwards in the box" "$(tail -n 1 <<<"$drove")" \
    'text: \nShell Error: after the sheet\n\n'

# ---------------------------------------------------------------- History

open_sheet history <<'EOF'
gset
echo "$HISTFILE|$HISTSIZE"
echo after
EOF
to_page 5
on_sheet text 1042; shown_file=$drove
on_sheet text 1043; shown_lines=$drove
on_sheet text 1044
check "History: the open file" "$shown_file|$shown_lines|$drove" "h1|128|History file is currently open."
history_cases=(
    'many|h2|Lines of History must be a number from 0 to 2147483647.'
    '50|nodir/h2|History file open failed; error: '
)
for c in "${history_cases[@]}"; do
    IFS='|' read -r lines file want <<<"$c"
    on_sheet settext 1043 "$lines"
    on_sheet settext 1042 "$file"
    on_sheet click 1
    drive -t 1 -T "$sheet" gone
    check "History: '$lines' lines of '$file' keep the sheet open" "$drove_st" 1
    on_sheet text 1044
    check "History: '$lines' lines of '$file': the message" "${drove:0:${#want}}" "$want"
done
check "History: the reason after the message" "$((${#drove} > 33))" 1
keep_shot gset-history
on_sheet settext 1042 h2
close_sheet 1
check "History: the new file and size" "$(sed -n 1p <<<"$out")" "h2|50"
check "History: the file that failed was reported" "$(grep -c 'nodir/h2' <<<"$err")" 1
check "History: the shell's commands go to the new file" "$(tr '\0' '\n' 2>/dev/null <h2 | grep -c '^echo after$')" 1

# ---------------------------------------------------------------- Persistence

wine reg delete "$key" /f >/dev/null 2>&1
open_sheet save <<'EOF'
set -o noclobber -o markdirs
PS1='s1> '
gset
set -o
EOF
check "Persistence: nothing saved yet" "$(states 6 1045 1047)" 00
keep_shot gset-persistence
clicks 1045 1047
close_sheet 1
want_list=$(sed -n 's/^\([-+]o [a-z]*\)$/\1 /p' <<<"$out" | tr -d '\n')
check "Save: RestoreOptionSettings" "$(saved RestoreOptionSettings)" "REG_DWORD|0x1"
check "Save: OptionSettings, every named option" "$(saved OptionSettings)" "REG_SZ|$want_list"
check "Save: 29 entries" "$(grep -o 'o [a-z]* ' <<<"$want_list" | wc -l)" 29
check "Save: the prompts" "$(saved PS1)/$(saved PS2)/$(saved PS3)" 'REG_SZ|s1> /REG_SZ|> /REG_SZ|#? '
check "Save: the history" "$(saved HISTFILE)/$(saved HISTSIZE)" "REG_SZ|h1/REG_DWORD|0x80"

# What was saved, read back by the next interactive shell.
printf 'set -o\n' >readback.in
RUN_ENV=shell.env run sh readback.in -i
check "Save: a new shell restores the options" "$(sed -n 's/^-o //p' <<<"$out" | tr '\n' ' ')" \
    "interactive markdirs noclobber "
check "Save: and the prompt" "$err" 's1> s1> '

# Without a history file (a script's shell) nothing of the history is
# written; "Use Saved Options" unchecked writes 0.
wine reg delete "$key" /f >/dev/null 2>&1
wine reg add "$key" /v RestoreOptionSettings /t REG_DWORD /d 1 /f >/dev/null 2>&1
open_sheet script -c 'gset; echo "status $?"' </dev/null
check "Persistence: the saved flag shown" "$(states 6 1045 1047)" 01
clicks 1045 1047
close_sheet 1
check "Save in a script: gset's status" "$out" "status 0"
check "Save in a script: RestoreOptionSettings" "$(saved RestoreOptionSettings)" "REG_DWORD|0x0"
check "Save in a script: no history values" "$(saved HISTFILE)$(saved HISTSIZE)" ""
check "Save in a script: the list as that shell has it" "$(saved OptionSettings | grep -o '.o interactive ')" \
    "+o interactive "

# Without common controls there is no sheet.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;comctl32=d" run sh /dev/null -c 'gset'
check "no common controls: the message" "$err" "gset: Operating system doesn't support property sheets"
check "no common controls: status 1" "$st" 0x00000001
check_summary
