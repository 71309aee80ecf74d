#!/usr/bin/env bash
# asciify and deasciify as users run them, against Debian's base64.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
same() { cmp -s "$1" "$2" && echo same || echo differ; }

random_bytes() { openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv "$2" -nosalt </dev/zero 2>/dev/null | head -c "$1"; }
: > empty
random_bytes 100003 1 > noise
for n in 0 1 2 3 57 58 114; do head -c $n noise > n$n; done

# asciify: Debian's base64 -d reads it back (the console's CR LF removed).
for f in n0 n1 n2 n3 n57 n58 n114 noise; do
    run asciify "$f"
    tr -d '\r' < out.raw > text
    base64 -d < text > back
    check "asciify $f decodes with base64 -d" "$(same back $f)" same
    check "asciify $f lines as base64's" "$(same text <(base64 < $f))" same
    check "asciify $f status" "$st" 0x00000000
done
run asciify empty n1
check "one byte: two characters and ==" "$(tr -d "\r" < out.raw)" "$(base64 < n1)"
run asciify empty n2
check "two bytes: one =" "$(tr -d "\r" < out.raw)" "$(base64 < n2)"
run asciify empty n58
check "58 bytes: a full line and 4 characters" "$(tr -d '\r' < out.raw | awk '{ print length($0) }' | tr '\n' ' ')" "76 4 "
run asciify empty n114
check "114 bytes: two full lines" "$(tr -d '\r' < out.raw | awk '{ print length($0) }' | tr '\n' ' ')" "76 76 "

# deasciify: base64's output, CR LF lines, one very long line, blanks.
base64 < noise > b.txt
run deasciify b.txt
check "deasciify base64 output" "$(same out.raw noise)" same
sed 's/$/\r/' b.txt > crlf.txt
run deasciify empty crlf.txt
check "deasciify CR LF lines" "$(same out.raw noise)" same
base64 -w 0 < noise > long.txt
run deasciify long.txt
check "deasciify a line of $(wc -c < long.txt) characters" "$(same out.raw noise)" same
# Blanks, padding, usage and missing files.
run_cases "$ZQV_SRC/textutils/base64/base64.cases"

# A full disk under standard output: the message and status 1.
for case in "asciify noise" "deasciify b.txt"; do
    set -- $case
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/$1.exe" "$2" </dev/null >/dev/full 2>err.raw
    check "$1 output error" "$(cat status)/$(tr -d '\r' <err.raw)" "0x00000001/$1: write error on standard output"
done

check_summary
