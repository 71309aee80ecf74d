#!/usr/bin/env bash
# The exact bytes asciify and deasciify write into files and pipes: asciify's
# lines end in CR LF (its standard output is in text mode), deasciify's
# output is binary; both report a failing standard output.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
random_bytes() { openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv "$2" -nosalt </dev/zero 2>/dev/null | head -c "$1"; }
random_bytes 300000 7 > noise
same() { cmp -s "$1" "$2" && echo same || echo differ; }

# Sizes around a line (57 bytes) and around one read of many lines.
for n in 0 1 56 57 58 58367 58368 58369 116736 300000; do
    head -c $n noise > in.$n
    base64 in.$n | sed 's/$/\r/' > want.$n
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/asciify.exe" in.$n </dev/null >file.$n 2>err
    check "asciify $n bytes into a file" "$(same file.$n want.$n)/$(cat status)" same/0x00000000
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/asciify.exe" <in.$n 2>err | cat >pipe.$n
    check "asciify $n bytes from standard input into a pipe" "$(same pipe.$n want.$n)/$(cat status)" same/0x00000000
    base64 in.$n > text.$n
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/deasciify.exe" text.$n </dev/null 2>err | cat >back.$n
    check "deasciify $n bytes into a pipe" "$(same back.$n in.$n)/$(cat status)" same/0x00000000
done

# Table: program | input file | the message
while IFS='|' read -r prog input message; do
    [ -z "$prog" ] && continue
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/$prog.exe" $input </dev/null >/dev/full 2>err.raw
    check "$prog into a full device" "$(cat status)/$(tr -d '\r' <err.raw)" "0x00000001/$message"
done <<'CASES'
asciify|in.300000|asciify: write error on standard output
asciify|in.1|asciify: write error on standard output
deasciify|text.300000|deasciify: write error on standard output
CASES

check_summary
