#!/usr/bin/env bash
# The installation as a user makes it: cmake --install into a scratch
# folder, which then holds the system's programs and nothing of the tests,
# and a program run from it under Wine, reaching its files through ROOTDIR.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"

cmake --install "$ZQV_BUILD" --prefix "$PWD/inst" >install.log 2>&1
check "install status" "$?" 0

# Every file of the tree, and the programs the build defines (ZQV_PROGRAMS).
got=$(cd inst && find . -type f | sed 's|^\./||' | sort)
want=$(printf 'bin/%s.exe\n' $ZQV_PROGRAMS | sort)
check "the tree holds the programs" "$got" "$want"
check "no test program, helper or launcher" \
    "$(cd inst && find . \( -name 'test_*' -o -name wl.exe -o -name showargs.exe -o -name probe.exe \) | wc -l)" 0
check "the build's programs folder holds no test program, helper or launcher" \
    "$(ls "$ZQV_BIN" | grep -c -E '^(test_.*|wl|showargs|exitwith|probe|rawcmd|rawloop|printf_bench)\.exe$')" 0
check "cksum is among them" "$(test -f inst/bin/cksum.exe && echo yes)" yes

# Run from the installed tree with ROOTDIR naming it: the message catalogue
# the runtime looks for as "/etc/nls/locale/fr/zqv.cat" is the one under
# the installation.
mkdir -p inst/etc/nls/locale/fr
python3 "$ZQV_SRC/runtime/message/testdata/make_catalogue.py" "$ZQV_SRC/tests/install/fr.msg" \
    inst/etc/nls/locale/fr/zqv.cat
printf abc > abc
root=$(winepath -w "$PWD/inst" 2>/dev/null)
env -u LC_ALL -u LC_MESSAGES -u NLSPATH ROOTDIR="$root" LANG=fr \
    wine "$ZQV_TOOLS/wl.exe" -s status inst/bin/cksum.exe - <abc >out.raw 2>err.raw
check "installed cksum reads its catalogue" "$(tr -d '\r' <out.raw)" "$(printf '1219131554\t3\t[entree standard]')"
check "installed cksum status" "$(cat status)" 0x00000000
check "installed cksum error output" "$(tr -d '\r' <err.raw)" ""

check_summary
