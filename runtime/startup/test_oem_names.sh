#!/usr/bin/env bash
# Names typed on a Windows command line (ANSI code page 1252 here) name the
# files they spell although the programs use the file functions in the OEM
# code page (437 here): é is 0xE9 on the command line and 0x82 as an OEM
# name.  A character that the OEM code page cannot represent (€, 0x80 in
# 1252) is refused with a message and the start-up's status 127, and no
# file is touched.  The names on the Linux side are UTF-8; wl passes its
# own command line on literally.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
run() {   # PROGRAM ARGS...: out, err (CR removed), st
    local prog=$1
    shift
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/$prog.exe" "$@" </dev/null >out.raw 2>err.raw
    out=$(tr -d '\r' <out.raw)
    err=$(tr -d '\r' <err.raw | grep -v '^wine: ')
    st=$(cat status)
}
T=$'\t'
oem_e=$'\x82'   # é in code page 437

printf 'hello\n' > é
read -r sum len _ < <(cksum é)
run cksum é
check "cksum é" "$out" "$sum$T$len$T$oem_e"
check "cksum é status" "$st" 0x00000000

printf 'data of the file\n' | gzip > café.gz
printf 'other\n' | gzip > cafΘ.gz   # 0xE9 read as OEM is Θ
run uncompress café.gz
check "uncompress café.gz status" "$st" 0x00000000
check "café written" "$(cat café 2>/dev/null)" "data of the file"
check "café.gz removed" "$([ -e café.gz ] && echo kept || echo removed)" removed
check "cafΘ.gz untouched" "$(gzip -dc cafΘ.gz)" other

# Refused: message, status, the files as they were.
printf 'x' | gzip > 'pri€e.gz'
while IFS='|' read -r name prog args; do
    # shellcheck disable=SC2086
    run "$prog" $args
    check "$name status" "$st" 0x0000007f
    check "$name message" "$err" \
        "$prog: the command line holds the character U+20AC, which the OEM code page cannot represent"
    check "$name output" "$out" ""
done <<'CASES'
cksum €|cksum|a€b
uncompress €|uncompress|pri€e.gz
cksum é and €|cksum|é pri€e.gz
CASES
check "pri€e.gz kept" "$(gzip -dc 'pri€e.gz')" x
check "no pri?e" "$(ls | grep -c '^pri.e$')" 0
check_summary
