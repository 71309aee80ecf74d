#!/usr/bin/env bash
# tagcmp as users run it: the cases of tagcmp.cases (the markup report and
# the listing for two small documents, failures, usage), then images and a
# base URL, titles, identical documents, lines as long as the diff engine
# takes, low memory and a full device; temporary files removed after each.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
# Temporary files go to a directory of their own, checked empty afterwards.
mkdir -p tmpd
printf 'TMPDIR=tmpd\n' > envf
RUN_ENV=envf
no_temporaries() { check "no temporary files left after $1" "$(ls tmpd)" ""; }
run_tagcmp() {   # ARGS...: run, then the temporary directory checked
    run tagcmp /dev/null "$@"
    no_temporaries "$*"
}

cat > d1.html <<'DOC'
<html><head><title>Old title</title></head>
<body><p>The quick brown fox jumps.</p>
<p>Second para & more.</p></body></html>
DOC
cat > d2.html <<'DOC'
<html><head><title>New title</title></head>
<body><p>The quick red fox jumps.</p>
<p>Second para & more.</p></body></html>
DOC
printf '<p>a  b</p>\n' > s1.html
printf '<p>a b</p>  \n' > s2.html

run_tagcmp -g -G http://img.example d1.html d2.html
check "markup with images" "$(printf '%s\n' "$out" | sed -n 12,18p)" '<img src="http://img.example/tagcmp_old.gif">
<b><font color=#FF0000><strike>
brown
</strike></font></b>
<img src="http://img.example/tagcmp_new.gif">
<b><font color=#008000>red</font></b>
fox'

printf '<base href="http://old/">\n<p>a b</p>\n' > b1.html
printf '<base href="http://old/">\n<p>a c</p>\n' > b2.html
run_tagcmp -B 'http://new/?a&b' b1.html b2.html
check "base URL heads the report" "$(printf '%s\n' "$out" | head -2)" '<BASE HREF="http://new/?a&amp;b">
<P>'
check "the document's BASE tag is dropped" "$(printf '%s\n' "$out" | grep -ci '<base')" 1

run_tagcmp -d -T 'A "T" & <x>' d1.html d2.html
check "listing title escaped" "$(printf '%s\n' "$out" | sed -n 3p)" '<TITLE>A &quot;T&quot; &amp; &lt;x&gt;</TITLE>'

# Blanks apart: without -b the listing has the difference.
run_tagcmp -d s1.html s2.html
check "-d listing differs" "$(printf '%s\n' "$out" | grep -c '^<HR>')" 1

# Identical documents: the markup report is the split.
run_tagcmp d1.html d1.html
check "identical markup is the split" "$out" "$(wine "$ZQV_BIN/tagcut.exe" d1.html 2>/dev/null | tr -d '\r')"

# A line as long as the diff engine takes (2048 characters) in the listing.
{ head -c 2048 /dev/zero | tr '\0' x; echo; } > l1.html
{ head -c 2048 /dev/zero | tr '\0' y; echo; } > l2.html
run_tagcmp -d l1.html l2.html
check "longest lines listed" "$st/$(printf '%s\n' "$out" | sed -n 9p | wc -c)" "0x00000000/2061"

# The cases of tagcmp.cases, each followed by the temporary directory's check.
RUN_CASE_AFTER=no_temporaries run_cases "$ZQV_SRC/textutils/tagcmp/tagcmp.cases" tagcmp

# ---- Ordinary documents and failures.  lowmem/tagcmp.exe is tagcmp with a
# heap that refuses requests above $ZQV_HEAP_LIMIT bytes.
runlow() {  # runlow LIMIT ARGS...: run_tagcmp with the heap limit
    local limit=$1
    shift
    printf 'TMPDIR=tmpd\nZQV_HEAP_LIMIT=%s\n' "$limit" > lowenv
    RUN_ENV=lowenv run "$ZQV_TESTS/lowmem/tagcmp.exe" /dev/null "$@"
    check "no temporary files left after $* (limit $limit)" "$(ls tmpd)" ""
    rm -f tmpd/*
}
# 12,000 words, the frequent ones as frequent as in English prose, 2,000 of
# them changed: the split documents have one word a line, and a common word
# repeats on hundreds of lines.  Compared within requests of 4 MB.
python3 - <<'PY2'
import random
r = random.Random(12000)
vocab = [f"w{i}" for i in range(2000)]
weights = [1 / (i + 1) for i in range(2000)]
words = r.choices(vocab, weights, k=12000)
def doc(ws):
    out = ["<html><head><title>Words</title></head><body>"]
    for p in range(0, len(ws), 60):
        out.append("<p>" + " ".join(ws[p:p + 60]) + "</p>")
    return "\n".join(out + ["</body></html>"]) + "\n"
two = list(words)
for i in r.sample(range(12000), 2000):
    two[i] = r.choices(vocab, weights)[0] if r.random() < 0.5 else f"new{i}"
open("w1.html", "w").write(doc(words))
open("w2.html", "w").write(doc(two))
PY2
run_tagcmp w1.html w2.html
want=$out
check "12,000 words status" "$st" 0x00000000
check "12,000 words: the added words are marked" "$(printf '%s\n' "$out" | grep -c '^<b><font color=#008000>new[0-9]*</font></b>$')" \
    "$(grep -o 'new[0-9]*' w2.html | wc -l)"
runlow 4000000 w1.html w2.html
check "12,000 words in 4 MB requests" "$st/$err" 0x00000000/
check "12,000 words in 4 MB requests: same report" "$out" "$want"
# Forced failures: memory for the comparison, and a report that cannot be
# written (a full device).
runlow 20000 w1.html w2.html
check "shortage message" "$st/$err" "0x00000001/tagcmp: Insufficient memory"
runlow 20000 -d w1.html w2.html
check "shortage message, listing" "$st/$err" "0x00000001/tagcmp: Insufficient memory"
# (run cannot send standard output to a device of the script's choosing.)
printf 'TMPDIR=tmpd\nZQV_HEAP_LIMIT=\n' > lowenv
for opt in -m -d; do
    wine "$ZQV_TOOLS/wl.exe" -s status -E -e lowenv "$ZQV_TESTS/lowmem/tagcmp.exe" $opt w1.html w2.html \
        </dev/null >/dev/full 2>err.raw
    check "full output device $opt" "$(cat status)/$(run_err_text err.raw | sed 's/"-": ..*/"-": <text>/')" \
        '0x00000001/tagcmp: Write error on file "-": <text>'
    check "no temporary files left after $opt w1.html w2.html (full device)" "$(ls tmpd)" ""
    rm -f tmpd/*
done

check_summary
