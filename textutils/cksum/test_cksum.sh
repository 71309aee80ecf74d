#!/usr/bin/env bash
# cksum as users run it: values against the published ones and against
# Debian's cksum and sum, names, totals, usage, and a missing file.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
CK=cksum
T=$'\t'

printf abc > abc
: > empty
printf 123456789 > digits
head -c 600 /dev/zero | tr '\0' 'x' > six
openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv 0 -nosalt </dev/zero 2>/dev/null | head -c 1234567 > noise

run_cases "$ZQV_SRC/textutils/cksum/cksum.cases" cksum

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
cp "$ZQV_BIN/cksum.exe" sum.exe
run ./sum.exe empty six
check "sysv sum of 600 bytes" "$out" "$(sum -s six | awk '{ printf "%s\t%s\tsix", $1, $2 }')"
run ./sum.exe empty noise
check "sysv sum vs Debian" "$out" "$(sum -s noise | awk '{ printf "%s\t%s\tnoise", $1, $2 }')"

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
check "star group glob words kept" "$(printf '%s
' "$err" | grep '^cksum: ' | sed 's/": .*/"/')" \
    "$(printf 'cksum: input file "%s"
' '*(*)x' '+(*)x' '*(a*)x')"
check "star group glob in time" "$([ "$elapsed" -lt 10 ] && echo ok)" ok
run "$CK" empty 'globdir/*(*)3'
check "star group glob match" "$out" "$(printf '4294967295	0	globdir/abcdefghijklmnopqrstuvwxyz0123')"

check_summary
