#!/usr/bin/env bash
# tagcmp as users run it: the markup report and the listing for two small
# documents, identical documents, images and a base URL, lines as long as
# the diff engine takes, temporary files removed, failures and usage.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/script-check.sh"
# Temporary files go to a directory of their own, checked empty afterwards.
mkdir -p tmpd
printf 'TMPDIR=tmpd\n' > envf
run() {     # run ARGS...: sets out, err (CR removed) and st
    wine "$ZQV_TOOLS/wl.exe" -s status -E -e envf "$ZQV_BIN/tagcmp.exe" "$@" </dev/null >out.raw 2>err.raw
    out=$(tr -d '\r' <out.raw)
    err=$(tr -d '\r' <err.raw)
    st=$(cat status)
    check "no temporary files left after $*" "$(ls tmpd)" ""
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

run d1.html d2.html
check "markup report" "$out" '<HTML>
<HEAD>
<TITLE>
New
title
</TITLE>
</HEAD>
<BODY>
<P>
The
quick
<b><font color=#FF0000>DEL(<strike>
brown
</strike>)</font></b>
<b><font color=#008000>ADD(</font></b>
<b><font color=#008000>red</font></b>
<b><font color=#008000>)</font></b>
fox
jumps.
</P>
<P>
Second
para
&
more.
</P>
</BODY>
</HTML>'
check "markup status" "$st" 0x00000000

run -g -G http://img.example d1.html d2.html
check "markup with images" "$(printf '%s\n' "$out" | sed -n 12,18p)" '<img src="http://img.example/tagcmp_old.gif">
<b><font color=#FF0000><strike>
brown
</strike></font></b>
<img src="http://img.example/tagcmp_new.gif">
<b><font color=#008000>red</font></b>
fox'

printf '<base href="http://old/">\n<p>a b</p>\n' > b1.html
printf '<base href="http://old/">\n<p>a c</p>\n' > b2.html
run -B 'http://new/?a&b' b1.html b2.html
check "base URL heads the report" "$(printf '%s\n' "$out" | head -2)" '<BASE HREF="http://new/?a&amp;b">
<P>'
check "the document's BASE tag is dropped" "$(printf '%s\n' "$out" | grep -ci '<base')" 1

run -d d1.html d2.html
check "listing" "$out" '<HTML>
<HEAD>
<TITLE>diff d1.html d2.html</TITLE>
</HEAD>
<BODY>
<H1>diff d1.html d2.html</H1>
<PRE>
<HR>1,2c1,2
&lt; <I>&lt;html&gt;&lt;head&gt;&lt;title&gt;Old title&lt;/title&gt;&lt;/head&gt;</I>
&lt; <I>&lt;body&gt;&lt;p&gt;The quick brown fox jumps.&lt;/p&gt;</I>
---
&gt; <B>&lt;html&gt;&lt;head&gt;&lt;title&gt;New title&lt;/title&gt;&lt;/head&gt;</B>
&gt; <B>&lt;body&gt;&lt;p&gt;The quick red fox jumps.&lt;/p&gt;</B>
</PRE>
</BODY>
</HTML>'
run -d -T 'A "T" & <x>' d1.html d2.html
check "listing title escaped" "$(printf '%s\n' "$out" | sed -n 3p)" '<TITLE>A &quot;T&quot; &amp; &lt;x&gt;</TITLE>'

# -b ignores blank differences in the listing.
printf '<p>a  b</p>\n' > s1.html
printf '<p>a b</p>  \n' > s2.html
run -b s1.html s2.html
check "-b listing equal" "$out" "No differences were found."
run -d s1.html s2.html
check "-d listing differs" "$(printf '%s\n' "$out" | grep -c '^<HR>')" 1

# Identical documents.
run -d d1.html d1.html
check "identical listing" "$out/$st" "No differences were found./0x00000000"
run d1.html d1.html
check "identical markup is the split" "$out" "$(wine "$ZQV_BIN/tagcut.exe" d1.html 2>/dev/null | tr -d '\r')"

# A line as long as the diff engine takes (2048 characters) in the listing.
{ head -c 2048 /dev/zero | tr '\0' x; echo; } > l1.html
{ head -c 2048 /dev/zero | tr '\0' y; echo; } > l2.html
run -d l1.html l2.html
check "longest lines listed" "$st/$(printf '%s\n' "$out" | sed -n 9p | wc -c)" "0x00000000/2061"

# Failures and usage.
run d1.html missing.html
check "missing document status" "$st" 0x00000001
case "$err" in
    'tagcmp: Can'"'"'t open file "missing.html": '?*) check "missing document message" ok ok ;;
    *) check "missing document message" "$err" "tagcmp: Can't open file \"missing.html\": <error text>" ;;
esac
run -d d1.html missing.html
check "missing document in listing" "$st/${err%%:*}" "0x00000001/tagcmp"
run d1.html
check "usage" "$err/$st" "Usage: tagcmp [-bdgm] [-B url] [-G url] [-T title] file1 file2/0x00000002"
run -x d1.html d2.html
check "unknown option" "$st" 0x00000002


# ---- Ordinary documents and failures.  lowmem/tagcmp.exe is tagcmp with a
# heap that refuses requests above $ZQV_HEAP_LIMIT bytes.
runlow() {  # runlow LIMIT OUTPUT ARGS...: as run, with the limit and stdout to OUTPUT
    printf 'TMPDIR=tmpd\nZQV_HEAP_LIMIT=%s\n' "$1" > lowenv
    local to=$2
    shift 2
    wine "$ZQV_TOOLS/wl.exe" -s status -E -e lowenv "$ZQV_TESTS/lowmem/tagcmp.exe" "$@" </dev/null >"$to" 2>err.raw
    out=$(tr -d '\r' <out.raw 2>/dev/null)
    err=$(tr -d '\r' <err.raw)
    st=$(cat status)
    check "no temporary files left after $* (limit $1)" "$(ls tmpd)" ""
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
run w1.html w2.html
want=$out
check "12,000 words status" "$st" 0x00000000
check "12,000 words: the added words are marked" "$(printf '%s\n' "$out" | grep -c '^<b><font color=#008000>new[0-9]*</font></b>$')" \
    "$(grep -o 'new[0-9]*' w2.html | wc -l)"
runlow 4000000 out.raw w1.html w2.html
check "12,000 words in 4 MB requests" "$st/$err" 0x00000000/
check "12,000 words in 4 MB requests: same report" "$out" "$want"
# Forced failures: memory for the comparison, and a report that cannot be
# written (a full device).
runlow 20000 out.raw w1.html w2.html
check "shortage message" "$st/$err" "0x00000001/tagcmp: Insufficient memory"
runlow 20000 out.raw -d w1.html w2.html
check "shortage message, listing" "$st/$err" "0x00000001/tagcmp: Insufficient memory"
for opt in -m -d; do
    runlow "" /dev/full $opt w1.html w2.html
    check "full output device $opt" "$st/$(printf '%s' "$err" | sed 's/"-": ..*/"-": <text>/')" \
        '0x00000001/tagcmp: Write error on file "-": <text>'
done

check_summary
