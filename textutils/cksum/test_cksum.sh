#!/usr/bin/env bash
# cksum as users run it: values against the published ones and against
# Debian's cksum and sum, names, totals, usage, and a missing file.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
# run PROGRAM STDIN ARGS...: sets out, err (CR removed) and st (exit code)
run() {
    local prog=$1 input=$2
    shift 2
    wine "$ZQV_BIN/wl.exe" -s status "$prog" "$@" <"$input" >out.raw 2>err.raw
    out=$(tr -d '\r' <out.raw)
    err=$(tr -d '\r' <err.raw)
    st=$(cat status)
}
CK="$ZQV_BIN/cksum.exe"
T=$'\t'

printf abc > abc
: > empty
printf 123456789 > digits
head -c 600 /dev/zero | tr '\0' 'x' > six
openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv 0 -nosalt </dev/zero 2>/dev/null | head -c 1234567 > noise

# Table: name | stdin | arguments | expected output
while IFS='|' read -r name input args want; do
    [ -z "$name" ] && continue
    # shellcheck disable=SC2086
    run "$CK" "$input" $args
    check "$name" "$out" "$(printf "$want")"
    check "$name status" "$st" 0x00000000
done <<'CASES'
abc on stdin|abc||1219131554\t3
empty stdin|empty||4294967295\t0
file operand|empty|abc|1219131554\t3\tabc
dash among files|abc|empty -|4294967295\t0\tempty\n1219131554\t3\t[standard input]
crc-16|digits|-c|47933\t9
ccitt|digits|-i|12739\t9
posix crc|digits|-p|930766865\t9
bsd sum, five digits|abc|-r|16556\t3
bsd zero padded|empty|-r|00000\t0
last option wins|digits|-r -c|47933\t9
total|empty|-t abc digits|1219131554\t3\tabc\n930766865\t9\tdigits\n3083843603\t12\t   Total
CASES

# The total equals the checksum of the files one after the other (Debian:
# cat abc digits | cksum).
cat abc digits > both
run "$CK" empty both
check "total is the sum of the concatenation" "${out%%$T*}" "$(cat abc digits | cksum | cut -d" " -f1)"

# Against Debian's tools on a larger file.
run "$CK" empty noise
check "noise vs Debian cksum" "$out" "$(cksum noise | awk '{ printf "%s\t%s\tnoise", $1, $2 }')"
run "$CK" empty -r noise
check "-r vs Debian sum -r" "${out%%$T*}" "$(sum -r noise | awk '{ print $1 }')"

# Under another name: System V sum and 512-byte blocks.
cp "$CK" sum.exe
run ./sum.exe empty six
check "sysv sum of 600 bytes" "$out" "$(sum -s six | awk '{ printf "%s\t%s\tsix", $1, $2 }')"
run ./sum.exe empty noise
check "sysv sum vs Debian" "$out" "$(sum -s noise | awk '{ printf "%s\t%s\tnoise", $1, $2 }')"

# A missing file: message, status 1, the others still summed.
run "$CK" empty abc missing.txt digits
check "missing file output" "$out" "$(printf '1219131554\t3\tabc\n930766865\t9\tdigits')"
check "missing file status" "$st" 0x00000001
case "$err" in
    'cksum: input file "missing.txt": '?*) check "missing file message" ok ok ;;
    *) check "missing file message" "$err" 'cksum: input file "missing.txt": <error text>' ;;
esac

# Start-up globbing of a star group against a long name answers at once
# (each name used to cost time doubling with its length) and, matching
# nothing, leaves the word as it is.
mkdir globdir
: > globdir/abcdefghijklmnopqrstuvwxyz0123
cd globdir
started=$SECONDS
run "$CK" ../empty '*(*)x' '+(*)x' '*(a*)x'
elapsed=$((SECONDS - started))
cd ..
check "star group glob status" "$st" 0x00000001
check "star group glob words kept" "$(printf '%s\n' "$err" | grep '^cksum: ' | sed 's/": .*/"/')" \
    "$(printf 'cksum: input file "%s"\n' '*(*)x' '+(*)x' '*(a*)x')"
check "star group glob in time" "$([ "$elapsed" -lt 10 ] && echo ok)" ok
run "$CK" empty 'globdir/*(*)3'
check "star group glob match" "$out" "$(printf '4294967295\t0\tglobdir/abcdefghijklmnopqrstuvwxyz0123')"

# Usage.
run "$CK" empty -x abc
check "usage status" "$st" 0x00000002
check "usage text" "$(printf '%s\n' "$err" | tail -1)" "Usage: cksum [-ciprt] [file ...]"
check "usage prints no sum" "$out" ""

check_summary
