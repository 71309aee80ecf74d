#!/usr/bin/env bash
# uncompress and zcat as users run them: output identical to gzip -dc over
# fixtures made here, in-place naming, times, links, existing outputs, and
# damaged input, which must leave the input as it was and no output.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
same() { cmp -s "$1" "$2" && echo same || echo differ; }
mtime() { stat -c %Y "$1"; }
random_bytes() { openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv "$2" -nosalt </dev/zero 2>/dev/null | head -c "$1"; }
text_bytes() { seq 1 "$1" | awk '{ printf "line %d of the %s file, value %d\n", $1, ($1 % 7 ? "plain" : "special"), ($1 * 7919) % 1000 }'; }

# --- zcat against gzip -dc over one set of fixtures, in one process ------
mkdir fx
: > fx/empty
printf 'x' > fx/one
printf 'hello hello hello hello\n' > fx/small
text_bytes 30000 > fx/text
random_bytes 150000 1 > fx/noise
{ head -c 40000 fx/text; random_bytes 40000 2; tail -c 40000 fx/text; } > fx/mixed
list=()
for f in empty one small text noise mixed; do
    for level in 1 2 3 4 5 6 7 8 9; do
        gzip -$level -c fx/$f > fx/$f.$level.gz
        list+=(fx/$f.$level.gz)
    done
done
cat fx/text.6.gz fx/noise.1.gz fx/empty.6.gz fx/small.9.gz > fx/multi.gz
list+=(fx/multi.gz)
for bits in 10 12 14 16; do
    compress -b $bits -c fx/mixed > fx/mixed.$bits.Z
    list+=(fx/mixed.$bits.Z)
done
python3 "$ZQV_SRC/tests/fixtures/lzw_encode.py" 9 < fx/mixed > fx/mixed.9.Z
list+=(fx/mixed.9.Z)
gzip -dc "${list[@]}" > want.all
before=$(ls -l fx | md5sum)
run zcat /dev/null "${list[@]}"
check "zcat of ${#list[@]} fixtures" "$(same out.raw want.all)" same
check "zcat status" "$st" 0x00000000
check "zcat keeps its inputs" "$(ls -l fx | md5sum)" "$before"
run uncompress fx/mixed.6.gz
check "standard input to standard output" "$(same out.raw fx/mixed)" same
run zcat fx/text.9.gz -
check "zcat -" "$(same out.raw fx/text)" same

# --- in place -------------------------------------------------------------
text_bytes 500 > foo
cp foo foo.orig
compress foo
touch -d '2021-03-04 05:06:08' foo.Z
zt=$(mtime foo.Z)
run uncompress /dev/null foo
check "uncompress foo: status" "$st" 0x00000000
check "uncompress foo: data" "$(same foo foo.orig)" same
check "uncompress foo: time stamp of foo.Z" "$(mtime foo)" "$zt"
check "uncompress foo: foo.Z removed" "$(ls foo.Z 2>&1 >/dev/null | wc -l)" 1

cp foo.orig bar && gzip bar
run uncompress /dev/null bar.gz
check "uncompress bar.gz" "$st/$(same bar foo.orig)/$(ls bar.gz 2>/dev/null)" "0x00000000/same/"
cp foo.orig baz && gzip baz
run zcat /dev/null baz.gz
check "zcat baz.gz keeps it" "$st/$(same out.raw foo.orig)/$(ls baz* | tr '\n' ' ')" "0x00000000/same/baz.gz "
run uncompress /dev/null -v baz
check "-v message" "$err" "uncompressed baz.gz ..."

# A compressed file without a suffix is replaced by its data.
gzip -c foo.orig > raw
run uncompress /dev/null raw
check "no suffix: replaced in place" "$st/$(same raw foo.orig)/$(ls | grep -c 'cm\$')" "0x00000000/same/0"

# --- refusals that change nothing ----------------------------------------
echo "just some text" > plain.gz
cp plain.gz plain.keep
run uncompress /dev/null plain.gz
check "plain.gz message" "$err" "uncompress: plain.gz: not in compressed format"
check "plain.gz status" "$st" 0x00000001
check "plain.gz unchanged, no output" "$(same plain.gz plain.keep)/$(ls plain 2>/dev/null)" "same/"

gzip -c foo.orig > linked.gz
ln linked.gz other.gz
run uncompress /dev/null linked.gz
check "other links" "$st/$err" "0x00000001/uncompress: linked.gz has 1 other links: unchanged"
check "other links: nothing written" "$(ls linked* other* | tr '\n' ' ')" "linked.gz other.gz "

gzip -c foo.orig > exists.gz
echo keep > exists
run uncompress /dev/null exists.gz
check "existing output kept" "$st/$err/$(cat exists)/$(ls exists.gz)" "0x00000001/exists already exists; not overwritten/keep/exists.gz"
run uncompress /dev/null -f exists.gz
check "-f overwrites" "$st/$(same exists foo.orig)/$(ls exists.gz 2>/dev/null)" "0x00000000/same/"

# An output that is the input itself, through a link, is refused even with
# -f: the input keeps its data and nothing is removed.
# Table: name | how foo and foo.gz are made | operand
while IFS='|' read -r name make operand; do
    [ -z "$name" ] && continue
    rm -rf same && mkdir same
    (cd same && eval "$make")
    before=$(cd same && ls -l | md5sum; cat foo.gz | md5sum)
    run uncompress /dev/null -f "same/$operand"
    after=$(cd same && ls -l | md5sum; cat foo.gz | md5sum)
    check "$name: status" "$st" 0x00000001
    check "$name: message" "$err" "uncompress: same/foo is the same file as same/foo.gz: unchanged"
    check "$name: both names unchanged" "$after" "$before"
    check "$name: data kept" "$(gzip -dc same/foo.gz | cmp -s - foo.orig && echo kept)" kept
done <<'CASES'
foo a symbolic link to foo.gz|gzip -c ../foo.orig > foo.gz; ln -s foo.gz foo|foo.gz
foo a symbolic link, operand without suffix|gzip -c ../foo.orig > foo.gz; ln -s foo.gz foo|foo
foo.gz a symbolic link to foo|gzip -c ../foo.orig > foo; ln -s foo foo.gz|foo.gz
CASES
# A hard link is refused before the output is named.
rm -rf same && mkdir same && gzip -c foo.orig > same/foo.gz && ln same/foo.gz same/foo
run uncompress /dev/null -f same/foo.gz
check "foo a hard link of foo.gz" "$st/$err/$(gzip -dc same/foo.gz | cmp -s - foo.orig && echo kept)" \
    "0x00000001/uncompress: same/foo.gz has 1 other links: unchanged/kept"


# --- damaged input: an error, status 1, the input kept, no output --------
printf 'a short file with some words, a short file with some words\n' > s
gzip -9 -c s > s.full
size=$(stat -c %s s.full)
wrong=0
for ((cut = 0; cut < size; cut++)); do
    head -c $cut s.full > cut.gz
    cp cut.gz cut.keep
    run uncompress /dev/null cut.gz
    if [ "$st" != 0x00000001 ] || [ -z "$err" ] || [ -e cut ] || ! cmp -s cut.gz cut.keep; then
        wrong=$((wrong + 1))
        echo "cut at $cut: status $st, message '$err'"
    fi
    rm -f cut cut.gz
done
check "gzip cut at each of $size lengths" "$wrong" 0

for spot in crc length; do
    cp s.full bad.gz
    [ $spot = crc ] && offset=$((size - 8)) || offset=$((size - 4))
    printf '\x55' | dd of=bad.gz bs=1 seek=$offset conv=notrunc 2>/dev/null
    cp bad.gz bad.keep
    run uncompress /dev/null bad.gz
    check "bad $spot" "$st/$err/$(ls bad 2>/dev/null)/$(same bad.gz bad.keep)" "0x00000001/uncompress: bad.gz: compressed file is corrupt//same"
done

# Corrupt data deep inside a large member: the partial output is removed.
gzip -6 -c fx/text > deep.gz
printf '\xff\xff\xff\xff' | dd of=deep.gz bs=1 seek=$(( $(stat -c %s deep.gz) / 2 )) conv=notrunc 2>/dev/null
cp deep.gz deep.keep
run uncompress /dev/null deep.gz
check "corrupt in the middle" "$st/$(ls deep 2>/dev/null)/$(same deep.gz deep.keep)" "0x00000001//same"
check "corrupt in the middle: a message" "$([ -n "$err" ] && echo yes)" yes

# Data after the last member: every byte of the members that checked out
# is written, then the error, status 1; uncompress keeps the input and
# leaves no output.
text_bytes 100000 | head -c 100000 > hundred
# Table: name | what follows the member (printf format) | the error
while IFS='|' read -r name tail message; do
    [ -z "$name" ] && continue
    { gzip -c hundred; printf "$tail"; } > trail.gz
    cp trail.gz trail.keep
    run zcat /dev/null trail.gz
    check "zcat, $name: all 100000 bytes" "$(same out.raw hundred)" same
    check "zcat, $name: error" "$st/$err" "0x00000001/zcat: trail.gz: $message"
    run uncompress /dev/null trail.gz
    check "uncompress, $name" "$st/$(ls trail 2>/dev/null)/$(same trail.gz trail.keep)" "0x00000001//same"
done <<'CASES'
text|garbage after the data|compressed file is corrupt
a header of another method|\x1f\x8b\x07\x00|compression method not supported
a cut header|\x1f\x8b\x08\x00\x00|unexpected end of file
CASES

# LZW has no length or check: a cut .Z is a shorter stream or an error, and
# either way nothing is lost; a code beyond the table is an error.
compress -c s > z.full
zsize=$(stat -c %s z.full)
wrong=0
for ((cut = 3; cut < zsize; cut++)); do
    head -c $cut z.full > zc.Z
    cp zc.Z zc.keep
    run uncompress /dev/null zc.Z
    if [ "$st" = 0x00000000 ]; then
        [ -e zc.Z ] && wrong=$((wrong + 1))
        cmp -s zc <(head -c "$(stat -c %s zc)" s) || wrong=$((wrong + 1))
    elif [ "$st" != 0x00000001 ] || [ -e zc ] || ! cmp -s zc.Z zc.keep; then
        wrong=$((wrong + 1))
    fi
    rm -f zc zc.Z
done
check ".Z cut at each of $((zsize - 3)) lengths" "$wrong" 0
printf '\x1f\x9d\x90\x61\xfe\x03' > badcode.Z    # 'a', then code 511
cp badcode.Z badcode.keep
run uncompress /dev/null badcode.Z
check "LZW code beyond the table" "$st/$err/$(ls badcode 2>/dev/null)/$(same badcode.Z badcode.keep)" "0x00000001/uncompress: badcode.Z: compressed file is corrupt//same"

# --- front-coded text (-D): lines as written, LF only ---------------------
printf '\x00apple\n\x05t\n\x00banana\n\x03dana\n' | gzip -c > fc.gz
run uncompress /dev/null -D -c fc.gz
check "-D lines" "$(cat out.raw)" "$(printf 'apple\napplet\nbanana\nbandana')"

# Usage comes last, after a line that names the option.  (A case file's
# error pattern cannot tell a line end from another control character.)
run uncompress /dev/null -x
check "usage" "$st/$(printf '%s\n' "$err" | tail -1)" "0x00000001/Usage: uncompress [-cfvDV] [file]"

# --- command-line cases: a bad -D count, -V, missing files, 17-bit codes.
# The compressed fixture is made here: a case file carries no NUL.
printf '\x00ab\n\x09x\n' | gzip -c > fcbad.gz
run_cases "$ZQV_SRC/textutils/uncompress/uncompress.cases" uncompress

check_summary
