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
printf 'ROOTDIR=%s\nUSERPROFILE=C:\\not-the-user\n' "$root" > su.env
export RUN_ENV=su.env
printf 'secret\n' > right

run_cases "$ZQV_SRC/winadmin/tests/su.cases" "$fixture"

has() {   # name text line: text holds line
    check "$1" "$(printf '%s\n' "$2" | grep -cxF -- "$3")" 1
}

# The login form: what a new logon has, the registry's values expanded
# against it (Wine's user Environment key sets TEMP to %USERPROFILE%\Temp),
# not su's own USERPROFILE.
run "$fixture" right - fixture -c 'env USERPROFILE TEMP HOMEDRIVE HOMEPATH APPDATA LOCALAPPDATA'
profile=$(printf '%s\n' "$out" | sed -n 's/^USERPROFILE=//p')
check "login: the user's profile" "$(case $profile in C:\\users\\*) echo yes ;; esac)" yes
check "login: expanded against it" "$(printf '%s\n' "$out" | sed -n 's/^TEMP=//p')" "$profile\\Temp"
check "login: home" "$(printf '%s\n' "$out" | sed -n 's/^HOMEDRIVE=//p; s/^HOMEPATH=//p' | tr -d '\n')" "$profile"
# What the user's logons recorded (Wine keeps it in the user's Volatile
# Environment key): the application-data folders.
check "login: roaming application data" "$(printf '%s\n' "$out" | sed -n 's/^APPDATA=//p')" "$profile\\AppData\\Roaming"
check "login: local application data" "$(printf '%s\n' "$out" | sed -n 's/^LOCALAPPDATA=//p')" "$profile\\AppData\\Local"

# -D: the SID, the hive already loaded (Wine's user is logged on), the vectors.
run "$fixture" right -D - fixture -c 'exit 0'
has "-D: hive" "$out" "HKEY_USERS\\$(printf '%s\n' "$out" | sed -n 's/^Sid is //p') already exists"
has "-D: argument vector" "$out" "argv[1]: -L"
has "-D: environment vector" "$out" "Env vector:"
has "-D: an entry" "$out" "arge[0]: SystemRoot=C:\\windows"
run "$fixture" right -D -l fixture -c 'exit 0'
check "-l: no hive step" "$(printf '%s\n' "$out" | grep -c 'Sid is\|HKEY_USERS')" 0

check_summary
