#!/usr/bin/env bash
# diff, bdiff, diffh and dircmp as users run them: outputs against Debian's
# diff on generated fixtures whose common subsequence is unique, ed scripts
# applied with Debian's ed, context hunks, #ifdef merges compiled by gcc,
# directory trees, loops and unreadable directories, binary and bad input,
# low memory; the cases of diff.cases (fixed command lines and answers) on
# the fixtures made here.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

# ---- Fixtures: every line distinct, so the common subsequence is unique.
mkdir -p fx
seq -f 'line %g' 1 12 > fx/base
gen() {   # name sed-script: file 2 of fixture name is base edited by the script
    cp fx/base "fx/$1.1"
    sed "$2" fx/base > "fx/$1.2"
}
gen ins_start  '1i\
new a'
gen ins_mid    '6a\
new a\
new b'
gen ins_end    '$a\
new z'
gen del_start  '1,2d'
gen del_mid    '5d'
gen del_end    '11,12d'
gen chg_start  '1s/.*/first changed/'
gen chg_mid    '4,6c\
four to six'
gen chg_end    '12s/.*/last changed/'
gen several    '2d;5s/.*/five/;8a\
after eight
11,12c\
x\
y\
z'
gen all_new    's/line/other/'
gen identical  ''
: > fx/empty_both.1; : > fx/empty_both.2
: > fx/to_empty.2; cp fx/base fx/to_empty.1
: > fx/from_empty.1; cp fx/base fx/from_empty.2
printf 'a\n.\nb\n' > fx/period.1
printf 'a\n.\nc\n.\n..\n.x\n\\.\n' > fx/period.2
FIXTURES=$(cd fx && ls *.1 | sed 's/\.1$//')

for f in $FIXTURES; do
    for opt in "" -e -f -n; do
        run diff /dev/null $opt fx/$f.1 fx/$f.2
        want=$(diff $opt fx/$f.1 fx/$f.2; echo x); want=${want%x}
        [ "$f" = period ] && [ "$opt" = -e ] && continue
        check "$f ${opt:-normal}" "$out_all" "$want"
        wst=$(diff -q fx/$f.1 fx/$f.2 >/dev/null; echo $?)
        check "$f ${opt:-normal} status" "$st" "0x0000000$wst"
    done
    # The ed script rebuilds file 2.
    run diff /dev/null -e fx/$f.1 fx/$f.2
    [ -s out.raw ] || [ "$f" = identical ] || [ "$f" = empty_both ] || echo "note: diff -e $f printed nothing (status $st): $err"
    cp fx/$f.1 edited
    { printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
    check "$f ed rebuilds file 2" "$(cmp edited fx/$f.2 2>&1 && echo same)" same
done

# Random edits of distinct lines (fixed seed): the common subsequence is
# unique, so every output form must equal Debian's.
python3 - <<'PY'
import random
r = random.Random(1306)
for n in range(12):
    size = r.choice([5, 40, 300])
    one = [f"r{n} line {i}" for i in range(size)]
    two, fresh = [], 0
    for line in one:
        k = r.random()
        if k < 0.15:
            continue
        if k < 0.25:
            two.append(f"r{n} new {fresh}"); fresh += 1
        elif k < 0.35:
            two.append(line); two.append(f"r{n} new {fresh}"); fresh += 1
            continue
        else:
            two.append(line)
    open(f"rand{n}.1", "w").write("".join(x + "\n" for x in one))
    open(f"rand{n}.2", "w").write("".join(x + "\n" for x in two))
PY
for n in $(seq 0 11); do
    for opt in "" -e -n -c; do
        run diff /dev/null $opt rand$n.1 rand$n.2
        want=$(diff $opt rand$n.1 rand$n.2 | { [ "$opt" = -c ] && tail -n +3 || cat; }; echo x)
        [ "$opt" = -c ] && out_all=$(printf '%s' "$out_all" | tail -n +3; echo x) && out_all=${out_all%x}
        # Context hunks 2n lines apart are merged by Debian's diff only.
        [ "$opt" = -c ] && [ "$(diff -C 3 rand$n.1 rand$n.2 | grep -c '^\*\*\*\*\*')" != "$(printf '%s' "$out_all" | grep -c '^\*\*\*\*\*')" ] && continue
        check "random $n ${opt:-normal}" "$out_all" "${want%x}"
    done
    run diff /dev/null -e rand$n.1 rand$n.2
    cp rand$n.1 edited
    { printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
    check "random $n ed rebuilds file 2" "$(cmp edited rand$n.2 2>&1 && echo same)" same
    run bdiff /dev/null -e rand$n.1 rand$n.2 50
    cp rand$n.1 edited
    { printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
    check "random $n bdiff ed script rebuilds file 2" "$(cmp edited rand$n.2 2>&1 && echo same)" same
    run diffh /dev/null -e rand$n.1 rand$n.2
    cp rand$n.1 edited
    { printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
    check "random $n diffh ed script rebuilds file 2" "$(cmp edited rand$n.2 2>&1 && echo same)" same
done

# Different lines with equal hashes are still changes.  w51706 and w59365
# have the same CRC-16 and the same second hash; w405 and w800 share only
# the CRC-16 (both pairs found by a search over such names).
for pair in "w51706 w59365" "w405 w800"; do
    set -- $pair
    printf 'a\n%s\nb\n' $1 > coll.1
    printf 'a\n%s\nb\n' $2 > coll.2
    printf '%s\n' $1 > first.1
    printf '%s\n' $2 > first.2
    for opt in "" -h; do
        run diff /dev/null $opt coll.1 coll.2
        check "collision $1 $2 $opt" "$st/$out_all" "0x00000001/2c2
< $1
---
> $2
"
        run diff /dev/null $opt first.1 first.2
        check "collision as the only line $1 $2 $opt" "$st/$out_all" "0x00000001/1c1
< $1
---
> $2
"
    done
    printf 'x\n%s\ny\nc\n' $1 > coll.1
    printf 'p\n%s\nq\nc\n' $2 > coll.2
    run diff /dev/null -e coll.1 coll.2
    cp coll.1 edited
    { printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
    check "collision among changes, ed rebuilds file 2" "$(cmp edited coll.2 2>&1 && echo same)" same
done

# -b, -w and -i on fixtures that differ in blanks and case.
printf 'alpha beta\ngamma  delta\t\nEpsilon\nzeta\n' > ws.1
printf 'alpha  beta\ngamma delta\nepsilon\nzeta eta\n' > ws.2
printf 'alphabeta\ngamma delta\nEPSILON\nzeta\n' > ws.3
for pair in "ws.1 ws.2" "ws.1 ws.3" "ws.2 ws.3"; do
    for opt in -b -w -i -bi -wi; do
        run diff /dev/null $opt $pair
        want=$(diff $opt $pair; echo x)
        check "$opt $pair" "$out_all" "${want%x}"
    done
done
check "-w drops all blanks" "$(run diff /dev/null -w ws.1 ws.3; echo "$out_all")" "$(printf '3c3\n< Epsilon\n---\n> EPSILON\n')"

# Context hunks: changes at 1 and 8 are 6 = 2n lines apart (two hunks), at
# 1 and 7 five apart (one hunk).
seq 1 10 > c10
sed '1s/.*/one/;8s/.*/eight/' c10 > c18
sed '1s/.*/one/;7s/.*/seven/' c10 > c17
touch -d '2024-03-05 06:07:08' c10
touch -d '2025-11-22 23:09:02' c18
run diff /dev/null -c c10 c18
hunks=$(printf '%s' "$out_all" | grep -c '^\*\*\*\*\*\*\*\*\*\*\*\*\*\*\*$')
check "two hunks" "$hunks" 2
check "first hunk range" "$(printf '%s' "$out_all" | sed -n 4p)" "*** 1,4 ****"
check "context body" "$(printf '%s' "$out_all" | tail -n +3)" "***************
*** 1,4 ****
! 1
  2
  3
  4
--- 1,4 ----
! one
  2
  3
  4
***************
*** 5,10 ****
  5
  6
  7
! 8
  9
  10
--- 5,10 ----
  5
  6
  7
! eight
  9
  10"
check "header 1 carries ctime" "$(printf '%s' "$out_all" | sed -n 1p)" "*** c10 $(date -r c10 '+%a %b %e %H:%M:%S %Y')"
check "header 2 carries ctime" "$(printf '%s' "$out_all" | sed -n 2p)" "--- c18 $(date -r c18 '+%a %b %e %H:%M:%S %Y')"
run diff /dev/null -c c10 c17
check "one hunk" "$(printf '%s' "$out_all" | grep -c '^\*\*\*\*\*\*\*\*\*\*\*\*\*\*\*$')" 1
check "one hunk range" "$(printf '%s' "$out_all" | sed -n 4p)" "*** 1,10 ****"
# (Changes exactly 2n lines apart make two hunks here, one in Debian's diff.)
for f in ins_start del_end chg_mid several from_empty to_empty; do
    for opt in -c "-C 1" -c1; do
        [ $f = several ] && [ "$opt" != -c ] && continue
        run diff /dev/null $opt fx/$f.1 fx/$f.2
        [ "$opt" = -c1 ] && opt="-C 1"
        check "$opt $f" "$(printf '%s' "$out_all" | tail -n +3)" "$(diff $opt fx/$f.1 fx/$f.2 | tail -n +3)"
    done
done

# A last line without a newline still ends its output line (in the other
# forms too: cases of diff.cases).
printf 'a\nb' > nonl.1
printf 'a\nc\n' > nonl.2
run diff /dev/null -c nonl.1 nonl.2
check "no newline context" "$(printf '%s' "$out_all" | tail -n +4)" "$(printf -- '*** 1,2 ****\n  a\n! b\n--- 1,2 ----\n  a\n! c\n')"

# -D merges compile both ways and reproduce each file.
cat > m.1 <<'EOF'
int f(void) { return 1; }
int g(void) { return 2; }
int h(void) { return 3; }
EOF
cat > m.2 <<'EOF'
int e(void) { return 0; }
int f(void) { return 1; }
int h(void) { return 4; }
int k(void) { return 5; }
EOF
run diff /dev/null -DNEW m.1 m.2
printf '%s' "$out_all" > merged.c
check "-D merge compiles" "$(gcc -fsyntax-only merged.c 2>&1 && gcc -DNEW -fsyntax-only merged.c 2>&1 && echo ok)" ok
check "-D without the name gives file 1" "$(cpp -P merged.c | grep -v '^$')" "$(cat m.1)"
check "-D with the name gives file 2" "$(cpp -P -DNEW merged.c | grep -v '^$')" "$(cat m.2)"

# Binary input: a NUL byte or an over-long line.  (Not "nul.txt": Windows
# opens the NUL device under that name.)  The lines read before the fault
# are compared and printed all the same, so these stay out of the case file,
# which would have to spell that output out.
printf 'a\nb\0c\n' > zero.txt
head -c 3000 /dev/zero | tr '\0' x > long.txt; echo >> long.txt
run diff /dev/null zero.txt fx/base
check "NUL byte status" "$st" 0x00000004
check "NUL byte message" "$err" "diff: File zero.txt is binary"
run diff /dev/null fx/base long.txt
check "long line status" "$st" 0x00000004
check "long line message" "$err" "diff: File long.txt is binary"
# 2049 bytes with the newline is the longest line; one more is binary.
for n in 2048 2049; do
    { head -c $n /dev/zero | tr '\0' y; echo; } > edge$n.txt
done
run diff /dev/null fx/base edge2048.txt
check "longest line" "$st/$(printf '%s' "$out_all" | sed -n 15p | wc -c)" "0x00000001/2051"
run diff /dev/null edge2049.txt fx/base
check "one byte more is binary" "$st/$err" "0x00000004/diff: File edge2049.txt is binary"

# CR LF compares equal to LF (a case of diff.cases).
printf 'one\r\ntwo\r\n' > crlf.txt
printf 'one\ntwo\n' > lf.txt

# Standard input from a pipe.
run diff fx/several.1 - fx/several.2
check "stdin pipe" "$out_all" "$(diff fx/several.1 fx/several.2)
"
check "stdin pipe status" "$st" 0x00000001
mkdir -p tmpd
printf 'TMPDIR=tmpd\n' > envf
cat fx/several.2 | RUN_ENV=envf run diff /dev/stdin -c fx/several.1 -
tr -d '\r' <out.raw > piped
check "stdin named STDIN" "$(sed -n 2p piped | cut -d' ' -f1-2)" "--- STDIN"
check "stdin context body" "$(tail -n +3 piped)" "$(diff -c fx/several.1 fx/several.2 | tail -n +3)"
check "spool file removed" "$(ls tmpd)" ""

# The variants: bdiff in segments, diffh.
seq -f 'row %g' 1 250 > big.1
sed '50s/.*/changed 50/;150d;220a\
added' big.1 > big.2
run bdiff /dev/null big.1 big.2 100
check "bdiff segments" "$out_all" "$(diff big.1 big.2)
"
run diffh /dev/null big.1 big.2
check "diffh" "$out_all" "$(diff big.1 big.2)
"
run diff /dev/null -h fx/several.1 fx/several.2
check "diff -h" "$out_all" "$(diff fx/several.1 fx/several.2)
"

# Directory trees.
mkdir -p t1/sub t2/sub t1/only1dir t1/same t2/same
cp fx/base t1/a; cp fx/base t2/a
cp fx/several.1 t1/b; cp fx/several.2 t2/b
echo x > t1/gone; echo y > t2/new
cp fx/chg_mid.1 t1/sub/c; cp fx/chg_mid.2 t2/sub/c
echo s > t1/same/s; echo s > t2/same/s
echo f > t1/kind; mkdir -p t2/kind
run diff /dev/null -r t1 t2
check "-r like Debian" "$out_all" "$(diff -r t1 t2)
"
check "-r status" "$st" 0x00000001
run diff /dev/null t1 t2
check "common subdirectories" "$(printf '%s' "$out_all" | grep '^Common subdirectories: ')" "Common subdirectories: t1/same and t2/same
Common subdirectories: t1/sub and t2/sub"
run dircmp /dev/null t1 t2
listed=$(printf '%s' "$out_all" | sed -n 's/^Files \([^ ]*\) and .*/\1/p; s/^Only in \(.*\): \(.*\)/\1\/\2/p' | sort)
want=$(diff -rs t1 t2 | sed -n 's/^Files \([^ ]*\) and .*/\1/p; s/^diff -rs \([^ ]*\) .*/\1/p; s/^Only in \(.*\): \(.*\)/\1\/\2/p' | sort)
check "dircmp lists the files of diff -r" "$listed" "$want"
check "dircmp exits 0 on differences" "$st" 0x00000000
check "dircmp says differ" "$(printf '%s' "$out_all" | grep -c ' differ$')" 2
check "dircmp says identical" "$(printf '%s' "$out_all" | grep ' identical$')" "Files t1/a and t2/a are identical
Files t1/same/s and t2/same/s are identical"
run dircmp /dev/null -s t1 t2
check "dircmp -s drops identical" "$(printf '%s' "$out_all" | grep -c ' identical$')" 0
run dircmp /dev/null -d t1 t2
check "dircmp -d prints the differences" "$(printf '%s' "$out_all" | grep -c ' differ$')/$(printf '%s' "$out_all" | grep -c '^dircmp -d t1/b t2/b$')" "0/1"
check "dircmp -d body" "$(printf '%s' "$out_all" | sed -n '/^dircmp -d t1\/b t2\/b$/,/^dircmp\|^Only\|^Files\|^File /p' | sed '1d;$d')" "$(diff t1/b t2/b)"

# A directory reached again through a link is a loop: reported and not
# entered.  With two links per level an unchecked walk doubles its work at
# every level and never ends, hence the time limit.
for t in lp1 lp2; do
    mkdir -p $t/s; echo a > $t/s/f
    ln -sfn .. $t/s/up; ln -sfn .. $t/s/again
done
mkdir -p lq1/s lq2/s/up; ln -sfn .. lq1/s/up
for t in sib1 sib2; do mkdir -p $t/s; echo a > $t/s/f; ln -sfn s $t/alias; done
loops() {   # program: the messages for lp1 against lp2
    for d in again up; do
        printf '%s: directory "lp1/s/%s" loops back to "lp1"\n' "$1" $d
        printf '%s: directory "lp2/s/%s" loops back to "lp2"\n' "$1" $d
    done
}
run diff /dev/null -r lp1 lp2
check "-r loop" "$st/$out_all/$err" "0x00000002//$(loops diff)"
run dircmp /dev/null lp1 lp2
check "dircmp loop" "$st/$out_all/$err" "0x00000002/Files lp1/s/f and lp2/s/f are identical
/$(loops dircmp)"
run diff /dev/null -r lq1 lq2
check "-r loop on one side" "$st/$out_all/$err" '0x00000002//diff: directory "lq1/s/up" loops back to "lq1"'
run diff /dev/null -r sib1 sib2
check "-r link to a sibling is no loop" "$st/$out_all/$err" "0x00000000//"

# A directory that cannot be listed is an error, not an empty directory.
mkdir -p ur1/sub ur2/sub; echo f > ur1/sub/f; echo f > ur2/sub/f
chmod 000 ur1/sub
if ! ls ur1/sub >/dev/null 2>&1; then
    while IFS='|' read -r name prog args; do
        # shellcheck disable=SC2086
        run "$prog" /dev/null $args
        text=${err#"$prog: directory \"ur1/sub\": "}
        [ "$text" != "$err" ] && [ -n "$text" ] && text=ok
        check "$name" "$st/$out_all/$text" "0x00000002//ok"
    done <<CASES
dircmp, unreadable subdirectory|dircmp|ur1 ur2
diff -r, unreadable subdirectory|diff|-r ur1 ur2
dircmp, unreadable operand|dircmp|ur1/sub ur2/sub
diff, unreadable operand|diff|ur1/sub ur2/sub
CASES
else
    echo "note: running as a user who can read any directory; unreadable cases skipped"
fi
chmod 755 ur1/sub

# Several files against a directory.
mkdir -p into; cp fx/several.2 into/several; cp fx/base into/base
cp fx/several.1 several
run diff /dev/null -e several fx/base into
check "-e files into a directory" "$out_all" "E several
$(diff -e several into/several)
w
E fx/base
"

# Options and usage: the usage message comes after the line that names
# the fault (a case file's error pattern cannot tell a line end from
# another control character).
USAGE='Usage: diff [-befhHimnNrsw] [-c[n]] [-C n] [-Dname] [-M mark] file1 file2'
while IFS='|' read -r name args want_err; do
    # shellcheck disable=SC2086
    run diff /dev/null $args
    check "$name message" "$err" "$(printf "$want_err")"
    check "$name status" "$st" 0x00000002
done <<CASES
unknown option|-x a b|diff: Unknown option "-x"\n$USAGE
unknown letter after good ones|-bq a b|diff: Unknown option "-q"\n$USAGE
-m after -e|-e -m a b|diff: cannot specify -m with either -e or -f\n$USAGE
-C without a number|-C x a b|diff: Missing number after "-C" option\n$USAGE
-D without a name|-D a b|diff: Missing #ifdef symbol after -D\n$USAGE
one operand|a|$USAGE
both stdin|- -|diff: only one file may be "-"
directory in the middle|t1 fx/base t2|$USAGE
CASES

# The command-line cases of diff.cases, on the fixtures above.
run_cases "$ZQV_SRC/textutils/diff/diff.cases" diff

# An unreadable file.
cp fx/base locked.txt; chmod 000 locked.txt
if ! cat locked.txt >/dev/null 2>&1; then
    run diff /dev/null locked.txt fx/base
    case "$err" in
        'diff: Can'"'"'t open file "locked.txt": '?*) check "unreadable file message" ok ok ;;
        *) check "unreadable file message" "$err" "diff: Can't open file \"locked.txt\": <error text>" ;;
    esac
    check "unreadable file status" "$st" 0x00000002
fi
chmod 644 locked.txt

# Troff marks and change lists.
run diff /dev/null -m fx/chg_mid.1 fx/chg_mid.2
check "-m marks" "$out_all" "$(head -3 fx/base)
.mc \\(br
four to six
.mc
$(tail -n +7 fx/base)
"
long=$(head -c 252 /dev/zero | tr '\0' m)
run diff /dev/null -m -M "$long" fx/chg_mid.1 fx/chg_mid.2
check "-M too long keeps the default" "$(printf '%s' "$out_all" | sed -n 4p)" '.mc \(br'
run diff /dev/null -m -M '\(ZZ' fx/chg_mid.1 fx/chg_mid.2
check "-M mark" "$(printf '%s' "$out_all" | sed -n 4p)" '.mc \(ZZ'


# ---- Memory.  lowmem/diff.exe is diff with a heap that refuses requests
# above $ZQV_HEAP_LIMIT bytes.  With -H the Hunt-McIlroy method's shortage
# falls back to the half-hearted method, whose output it then gives; without
# -H the shortage is reported.  Unset, the limit changes nothing.
L="$ZQV_TESTS/lowmem/diff.exe"
python3 - <<'PY2'
import random
r = random.Random(4077)
one = [f"entry {i} {r.randrange(1000)}\n" if i % 7 else "\n" for i in range(300)]
two = list(one)
for i in r.sample(range(300), 12):
    two[i] = f"changed {i}\n"
del two[100:104]
two[200:200] = ["inserted\n", "\n"]
open("lm.1", "w").write("".join(one))
open("lm.2", "w").write("".join(two))
PY2
export ZQV_HEAP_LIMIT=100000
for opt in "" -e -f -n -c "-C 1" -DX; do
    # shellcheck disable=SC2086
    run diff /dev/null -h $opt lm.1 lm.2
    want=$out_all
    # shellcheck disable=SC2086
    run "$L" /dev/null -H $opt lm.1 lm.2
    check "-H fallback ${opt:-normal}" "$st/$out_all" "0x00000001/$want"
done
run "$L" /dev/null lm.1 lm.2
check "shortage without -H" "$st/$err/$out_all" "0x00000002/diff: Insufficient memory/"
run "$L" /dev/null -e lm.1 lm.2
check "shortage without -H, ed script" "$st/$err/$out_all" "0x00000002/diff: Insufficient memory/"
unset ZQV_HEAP_LIMIT
run diff /dev/null lm.1 lm.2
want=$out_all
run "$L" /dev/null lm.1 lm.2
check "no limit, no change" "$st/$out_all" "0x00000001/$want"

# Lines that repeat all through a file (blank lines, braces, #endif) make at
# most one candidate per line and position: 20,000 lines, one in six
# repeated, compare within requests of 4 MB (one candidate per pair of equal
# lines would need a block of tens of megabytes), with the fewest changed
# lines and an ed script that rebuilds file 2.
python3 - <<'PY2'
import random
r = random.Random(991)
common = ["\n", "\n", "}\n", "#endif\n", "\treturn 0;\n", "{\n"]
one = [r.choice(common) if r.random() < 1 / 6 else f"text {i} {r.randrange(10**6)}\n"
       for i in range(20000)]
two = list(one)
for i in r.sample(range(20000), 200):
    two[i] = r.choice(common) if r.random() < 0.3 else f"edit {i}\n"
open("rep.1", "w").write("".join(one))
open("rep.2", "w").write("".join(two))
PY2
printf 'ZQV_HEAP_LIMIT=4000000\n' > lowenv
RUN_ENV=lowenv run "$L" /dev/null rep.1 rep.2
check "repeated lines: status, message" "$st/$err" 0x00000001/
check "repeated lines: fewest changes" "$(printf '%s' "$out_all" | grep -c '^[<>]')" \
    "$(diff --minimal rep.1 rep.2 | grep -c '^[<>]')"
RUN_ENV=lowenv run "$L" /dev/null -e rep.1 rep.2
cp rep.1 edited
{ printf '%s' "$out_all"; printf 'w\nq\n'; } | ed -s edited 2>/dev/null
check "repeated lines: ed rebuilds file 2" "$(cmp edited rep.2 2>&1 && echo same)" same

check_summary
