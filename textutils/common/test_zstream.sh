#!/usr/bin/env bash
# The decompression stream against gzip and compress: fixtures made here
# (empty, one byte, compressible, incompressible, every gzip level, fixed and
# dynamic codes, stored blocks, several members, .Z at 9 to 16 bits with
# CLEAR codes), decoded in process by test_zfiles.exe with 1-byte reads,
# then a seeded fuzz run over 15000 mutated members.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
pass=0 fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL: $*"; }

# Deterministic data: an AES-CTR key stream is incompressible, a word list
# with numbers compresses well.
random_bytes() { openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv "$2" -nosalt </dev/zero 2>/dev/null | head -c "$1"; }
text_bytes() { seq 1 "$1" | awk '{ printf "line %d of the %s file, value %d\n", $1, ($1 % 7 ? "plain" : "special"), ($1 * 7919) % 1000 }'; }

: > empty
printf 'x' > one
printf 'hello hello hello hello\n' > small        # fixed Huffman codes
text_bytes 20000 > text                          # dynamic codes
random_bytes 100000 00000000000000000000000000000001 > noise   # stored blocks
{ head -c 30000 text; random_bytes 30000 00000000000000000000000000000002; head -c 50000 text; } > mixed
{ text_bytes 12000; random_bytes 100000 00000000000000000000000000000003; text_bytes 16000 | tac; } > big

list=list.txt
: > $list
for f in empty one small text noise mixed; do
    for level in 1 2 3 4 5 6 7 8 9; do
        gzip -$level -c $f > $f.$level.gz
        echo "$f.$level.gz $f" >> $list
    done
done
gzip -c -n small > small.noname.gz; echo "small.noname.gz small" >> $list
cat text.6.gz noise.1.gz empty.6.gz small.9.gz > multi.gz
cat text noise empty small > multi
echo "multi.gz multi" >> $list
for bits in 10 11 12 13 14 15 16; do
    compress -b $bits -c big > big.$bits.Z
    echo "big.$bits.Z big" >> $list
    compress -b $bits -c small > small.$bits.Z
    echo "small.$bits.Z small" >> $list
done
# compress's own 9-bit output is unreadable (to compress itself as well),
# so 9 bits, and CLEAR codes at every width, come from our small encoder.
for bits in 9 10 13 16; do
    python3 "$ZQV_SRC/tests/fixtures/lzw_encode.py" $bits < big > enc.$bits.Z
    echo "enc.$bits.Z big" >> $list
done
compress -c -f empty > empty.Z; echo "empty.Z empty" >> $list
compress -c -f one > one.Z; echo "one.Z one" >> $list

out=$(wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/test_zfiles.exe" $list 2>&1)
echo "$out" | tail -3
if [ "$(cat status)" = "0x00000000" ]; then ok; else bad "decoding the fixtures"; echo "$out" | grep FAIL | head; fi

# Fuzz: a few thousand mutations of small members of every kind.
gzip -9 -c small > f1.gz
head -c 3000 text | gzip -6 > f2.gz
head -c 2000 noise | gzip -1 > f3.gz
cat f1.gz f2.gz > f4.gz
head -c 4000 big | compress -b 12 -c > f5.Z
head -c 6000 big | python3 "$ZQV_SRC/tests/fixtures/lzw_encode.py" 9 > f6.Z
out=$(wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/test_zfiles.exe" -fuzz 2500 20261226 f1.gz f2.gz f3.gz f4.gz f5.Z f6.Z 2>&1)
echo "$out" | tail -8
if [ "$(cat status)" = "0x00000000" ]; then ok; else bad "fuzz"; fi

echo "$pass passed, $fail failed"
[ $fail = 0 ]
