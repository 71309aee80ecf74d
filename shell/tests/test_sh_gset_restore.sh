#!/usr/bin/env bash
# The settings that gset saves, as an interactive shell applies them when it
# starts: the registry of the test's own Wine server is seeded with
# `wine reg`, and sh -i (through wl.exe, input from a file) shows its
# options with `set -o`, its prompts on standard error and the mark
# SH_OPTION_SETTINGS_RESTORED.  Unknown names and values of the wrong type
# are passed over; interactive, login, noexec and privileged are never
# taken from the list, so that a list saved by a script's shell cannot
# switch later shells off.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
trap 'wineserver -k >/dev/null 2>&1' EXIT

key='HKCU\Software\Dalvane\Tamblet\Shell'
# seed NAME TYPE DATA ...: the key holds exactly these values (none: no key).
seed() {
    wine reg delete "$key" /f >/dev/null 2>&1
    while [ $# -ge 3 ]; do
        wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1
        shift 3
    done
}

mkdir tmp
printf 'HOME=.\nTMPDIR=tmp\n' >plain.env
printf 'HOME=.\nTMPDIR=tmp\nSH_OPTION_SETTINGS_RESTORED=7\n' >marked.env
printf '%s\n' 'set -o' \
    'echo "${SH_OPTION_SETTINGS_RESTORED-unset}|$PS1|$PS2|$PS3|${HISTSIZE-unset}|${HISTFILE-unset}"' >in
# interactive ENVFILE: sh -i on the input; `on` is the options set -o shows
# on (blank-separated), `line` the values echoed.
interactive() {
    RUN_ENV=$1 run sh in -i
    on=$(sed -n 's/^-o //p' <<<"$out" | tr '\n' ' ')
    line=$(tail -n 1 <<<"$out")
}

# The whole list as gset writes it, every named option in table order;
# emacs comes before vi, so vi is the editing mode that stays.
full_list='-o allexport -o bgnice +o criterror -o emacs +o errexit +o guierror +o gmacs -o ignoreeof '
full_list+='+o interactive -o keyword +o korn -o logical +o login -o markdirs +o monitor -o noclobber '
full_list+='-o noerrorbells +o noexec +o noglob -o nolog +o notify +o nounset +o privileged '
full_list+='-o tabcomplete +o trackall +o verbose -o vi -o warnstopped +o xtrace '
seed RestoreOptionSettings REG_DWORD 1 OptionSettings REG_SZ "$full_list" \
    PS1 REG_SZ 'R1> ' PS2 REG_SZ 'R2> ' PS3 REG_SZ 'R3> ' HISTSIZE REG_DWORD 50 HISTFILE REG_SZ saved.hist
interactive plain.env
check "full list: status" "$st" 0x00000000
check "full list: the options" "$on" \
    "allexport bgnice ignoreeof interactive keyword logical markdirs noclobber noerrorbells nolog tabcomplete vi warnstopped "
check "full list: the mark, prompts and history settings" "$line" "1|R1> |R2> |R3> |50|saved.hist"
check "full list: PS1 before each command" "$err" "R1> R1> R1> "
check "full list: the history went to the saved file" "$(tr '\0' '\n' 2>/dev/null <saved.hist | head -n 1)" \
    "set -o"

# Written by gset in a script, whose shell is not interactive.
seed RestoreOptionSettings REG_DWORD 1 \
    OptionSettings REG_SZ '+o interactive -o login -o noexec -o privileged -o noclobber '
interactive plain.env
check "a script's list: interactive, login, noexec and privileged stay" "$on" "interactive noclobber "
check "a script's list: still prompting" "$err" '$ $ $ '

seed RestoreOptionSettings REG_DWORD 1 OptionSettings REG_SZ '-o nosuch -o  -o noclobber xo markdirs -o vi'
interactive plain.env
check "unknown and empty names skipped, the last entry without its blank" "$on" "interactive noclobber vi "

# Values of the wrong type are passed over, the others taken.
seed RestoreOptionSettings REG_DWORD 1 OptionSettings REG_EXPAND_SZ '-o noclobber ' PS1 REG_DWORD 5 \
    PS2 REG_SZ 'R2> ' HISTSIZE REG_SZ 50 HISTFILE REG_DWORD 3
interactive plain.env
check "wrong types: no options" "$on" "interactive "
check "wrong types: only PS2 taken" "$line" '1|$ |R2> |#? |unset|unset'

# The mark: an inherited value goes, and comes back only from a restore.
restore_flag_cases=(
    'REG_DWORD|1|1'
    'REG_DWORD|0|unset'
    'REG_SZ|1|unset'
)
for c in "${restore_flag_cases[@]}"; do
    IFS='|' read -r type data mark <<<"$c"
    seed RestoreOptionSettings "$type" "$data" OptionSettings REG_SZ '-o noclobber ' PS1 REG_SZ 'R1> '
    interactive marked.env
    check "RestoreOptionSettings $type $data: the mark" "${line%%|*}" "$mark"
    if [ "$mark" = 1 ]; then want="interactive noclobber "; else want="interactive "; fi
    check "RestoreOptionSettings $type $data: the options" "$on" "$want"
done
seed
interactive marked.env
check "no key: the shell's own settings, the inherited mark gone" "$on|$line" \
    'interactive |unset|$ |> |#? |unset|unset'

# Only an interactive shell restores.
seed RestoreOptionSettings REG_DWORD 1 OptionSettings REG_SZ '-o noclobber ' PS1 REG_SZ 'R1> '
RUN_ENV=marked.env run sh /dev/null -c 'set -o; echo "$SH_OPTION_SETTINGS_RESTORED|$PS1"'
check "sh -c: nothing restored, the inherited mark kept" "$(grep -e noclobber -e '|' <<<"$out")" \
    $'+o noclobber\n7|$ '
check_summary
