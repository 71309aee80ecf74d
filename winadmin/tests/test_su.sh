#!/usr/bin/env bash
# su as users run it.  Wine's logon accepts any password, so the logon, the
# token's groups and the window objects' security are those of su_fixture
# (winadmin/tests/su_fixture.cpp): one user "fixture" with the password
# "secret".  The shell su starts is minish, as ROOTDIR's /zqvnt/sh.exe.
# Without a console the password is the first line of standard input.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

fixture=$ZQV_TOOLS/su_fixture.exe
mkdir -p root/zqvnt empty
cp "$ZQV_TOOLS/minish.exe" root/zqvnt/sh.exe
root=$(run_windows_path "$PWD/root")
printf 'ROOTDIR=%s\nSU_ONLY=from su\nUSERPROFILE=C:\\not-the-user\n' "$root" > su.env
export RUN_ENV=su.env
printf 'secret\n' > right
printf 'secret\nline for the child\n' > right_more
printf 'wrong\n' > wrong
: > none

has() {   # name text line: text holds line
    check "$1" "$(printf '%s\n' "$2" | grep -cxF -- "$3")" 1
}
matches() {   # name text pattern: one line of text matches the extended pattern
    check "$1" "$(printf '%s\n' "$2" | grep -cE -- "$3")" 1
}

# Table: name | program | input | arguments | status | a pattern one line of
# standard error matches
while IFS='|' read -r name prog input args status line; do
    [ -z "$name" ] && continue
    # shellcheck disable=SC2086
    eval "run \"\$prog\" $input $args"
    check "$name: status" "$st" "$status"
    [ -n "$line" ] && matches "$name: message" "$err" "$line"
done <<CASES
wrong password|$fixture|wrong|fixture -c 'exit 3'|0x00000001|^su: User "fixture": .+
wrong password: cleared|$fixture|wrong|fixture -c 'exit 3'|0x00000001|^fixture: password cleared: yes$
wrong password: nothing started, nothing added|$fixture|wrong|fixture -c 'exit 3'|0x00000001|^fixture: afterwards: station 0/1, desktop 0/1$
another user|$fixture|right|bob -c 'exit 3'|0x00000001|^su: User "bob": .+
no password to read|$fixture|none|fixture -c 'exit 3'|0x00000001|su: Cannot execute: .+
the child's status is su's|$fixture|right|fixture -c 'exit 3'|0x00000003|^fixture: child token: the fixture user's$
status 0|$fixture|right|fixture -c 'exit 0'|0x00000000|
a domain before the user|$fixture|right|'WORKGROUP\\fixture' -c 'exit 4'|0x00000004|
a domain with a slash|$fixture|right|WORKGROUP/fixture -c 'exit 5'|0x00000005|
cleared before the child runs|$fixture|right|fixture -c 'exit 0'|0x00000000|^fixture: password cleared before the child: yes$
entries added while the child runs|$fixture|right|fixture -c 'exit 0'|0x00000000|^fixture: while the child ran: station 1/2, desktop 1/2$
and removed afterwards|$fixture|right|fixture -c 'exit 0'|0x00000000|^fixture: afterwards: station 0/1, desktop 0/1$
removed after a failing child too|$fixture|right|fixture -c 'exit 7'|0x00000007|^fixture: afterwards: station 0/1, desktop 0/1$
an unknown option|$fixture|right|-x fixture|0x00000002|^Usage: su \[-\] \[-l\] \[\[domain\\\\\]user \[argument \.\.\.\]\]$
Wine's token has no logon SID|su|right|fixture -c 'exit 6'|0x00000001|^su: No SE_GROUP_LOGIN_ID sid in token groups$
CASES

run "$fixture" wrong bob
check "the prompt" "${err%%$'\n'*}" "Password: "

# The shell gets the operands after the user, "-L" first in the login form.
run "$fixture" right fixture -c args
check "arguments" "$out" "$(printf '[%s]\n' "$root/zqvnt/sh.exe" -c args)"
run "$fixture" right - fixture -c args
check "login form: -L" "$out" "$(printf '[%s]\n' "$root/zqvnt/sh.exe" -L -c args)"

# What follows the password line is the child's.
run "$fixture" right_more fixture -c cat
check "input after the password" "$out" "line for the child"

# Without the login form the child has su's environment.
run "$fixture" right fixture -c 'env SU_ONLY USERPROFILE'
check "su's environment" "$out" "$(printf 'SU_ONLY=from su\nUSERPROFILE=C:\\not-the-user')"

# The login form: what a new logon has, the registry's values expanded
# against it (Wine's user Environment key sets TEMP to %USERPROFILE%\Temp),
# and nothing of su's own.
run "$fixture" right - fixture -c 'env SU_ONLY USERNAME SystemRoot'
check "login: environment" "$out" "$(printf 'SU_ONLY unset\nUSERNAME=fixture\nSystemRoot=C:\\windows')"
run "$fixture" right - fixture -c 'env USERPROFILE TEMP HOMEDRIVE HOMEPATH'
profile=$(printf '%s\n' "$out" | sed -n 's/^USERPROFILE=//p')
check "login: the user's profile" "$(case $profile in C:\\users\\*) echo yes ;; esac)" yes
check "login: expanded against it" "$(printf '%s\n' "$out" | sed -n 's/^TEMP=//p')" "$profile\\Temp"
check "login: home" "$(printf '%s\n' "$out" | sed -n 's/^HOMEDRIVE=//p; s/^HOMEPATH=//p' | tr -d '\n')" "$profile"

# -D: the SID, the hive already loaded (Wine's user is logged on), the vectors.
run "$fixture" right -D - fixture -c 'exit 0'
has "-D: hive" "$out" "HKEY_USERS\\$(printf '%s\n' "$out" | sed -n 's/^Sid is //p') already exists"
has "-D: argument vector" "$out" "argv[1]: -L"
has "-D: environment vector" "$out" "Env vector:"
has "-D: an entry" "$out" "arge[0]: SystemRoot=C:\\windows"
run "$fixture" right -D -l fixture -c 'exit 0'
check "-l: no hive step" "$(printf '%s\n' "$out" | grep -c 'Sid is\|HKEY_USERS')" 0

# A shell that is not there.
printf 'ROOTDIR=%s\n' "$(run_windows_path "$PWD/empty")" > empty.env
RUN_ENV=empty.env run "$fixture" right fixture -c 'exit 0'
check "no shell: status" "$st" 0x0000007f
check "no shell: message" "$(printf '%s\n' "$err" | grep -c '^su: .*sh\.exe: not executable')" 1

check_summary
