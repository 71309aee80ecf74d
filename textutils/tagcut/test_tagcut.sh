#!/usr/bin/env bash
# tagcut as users run it: documents on standard input and in files, the -o
# file with several operands, a missing file and usage.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/script-check.sh"
run() {     # run INPUTFILE ARGS...: sets out, err (CR removed) and st
    local input=$1
    shift
    wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/tagcut.exe" "$@" <"$input" >out.raw 2>err.raw
    out=$(tr -d '\r' <out.raw; echo x); out=${out%x}
    err=$(tr -d '\r' <err.raw)
    st=$(cat status)
}

# Table: name | document (printf format) | expected output (printf format)
while IFS='|' read -r name doc want; do
    [ -z "$name" ] && continue
    printf "$doc" > doc.html
    run doc.html
    want=$(printf "$want"; echo x); want=${want%x}
    check "$name" "$out" "$want"
    check "$name status" "$st" 0x00000000
    run /dev/null doc.html
    check "$name from a file" "$out" "$want"
done <<'CASES'
quoted value keeps its case to the first blank|<a href = "Mixed Case">x</a>\n|<A HREF="Mixed CASE">\nx\n</A>\n
two words, two lines|one two|one\ntwo\n
inline tag inside a word|a<b>c|a<B>c\n
bold word, three lines|<b>bold</b> word|<B>\nbold\n</B>\nword\n
trailing inline tag joins the next text|x<i>y</i>z w|x<I>y</I>z\nw\n
other tags on lines of their own|<p>one<br>two</p>|<P>\none\n<BR>\ntwo\n</P>\n
comments are dropped|x<!-- a comment -->y\n<!DOCTYPE html>z|xy\nz\n
lone less-than and greater-than|a < b > c|a\n&lt;\nb\n&gt;\nc\n
less-than before a non-letter|1<2|1&lt;2\n
end of input after <!|a<!|a&lt;!\n
blanks in tags squeezed|<p   class = "A  B"   id=x >t|<P CLASS="A B" ID=x>\nt\n
newline inside a value dropped|<img src="a\nb.gif">|<IMG SRC="ab.gif">\n
PRE keeps lines and blanks|<pre>\n  a  b\nc\n</pre>\nx y|<PRE>\n  a  b\nc\n</PRE>\nx\ny\n
CR LF input|one\r\ntwo\r\n|one\ntwo\n
empty document||
CASES

# -o with several files holds the split of all of them.
printf 'first doc' > a.html
printf '<b>second</b>' > b.html
run /dev/null -o split.txt a.html b.html
check "-o several files" "$(tr -d '\r' < split.txt)" "$(printf 'first\ndoc\n<B>\nsecond\n</B>')"
check "-o writes nothing to stdout" "$out/$st" "/0x00000000"

# A missing file is reported; the others are still split; status 1.
run /dev/null a.html missing.html b.html
check "missing file output" "$out" "$(printf 'first\ndoc\n<B>\nsecond\n</B>')
"
check "missing file status" "$st" 0x00000001
case "$err" in
    'tagcut: Can'"'"'t open file "missing.html": '?*) check "missing file message" ok ok ;;
    *) check "missing file message" "$err" 'tagcut: Can'"'"'t open file "missing.html": <error text>' ;;
esac
run /dev/null -o nodir/x.txt a.html
check "unwritable -o status" "$st" 0x00000001
case "$err" in
    'tagcut: Can'"'"'t open file "nodir/x.txt": '?*) check "unwritable -o message" ok ok ;;
    *) check "unwritable -o message" "$err" "tagcut: Can't open file \"nodir/x.txt\": <error text>" ;;
esac

# An -o file that is one of the inputs, by its name, another spelling, a
# link, or as standard input, is refused before anything is written.
# Table: name | standard input | arguments (after -o OUT)
printf 'keep <b>this</b>' > in.html
ln -sf in.html sym.html
ln -f in.html hard.html
while IFS='|' read -r name input ofile args; do
    [ -z "$name" ] && continue
    cp in.html in.keep
    run "$input" -o "$ofile" $args
    check "$name: status" "$st" 0x00000001
    check "$name: message" "$err" "tagcut: output file \"$ofile\" is also an input: nothing written"
    check "$name: input kept, nothing written" "$(cmp -s in.html in.keep && echo kept)/$out" "kept/"
done <<'CASES'
the same name|/dev/null|in.html|a.html in.html
another spelling|/dev/null|./in.html|in.html
a symbolic link|/dev/null|sym.html|a.html in.html
a hard link|/dev/null|hard.html|in.html b.html
standard input|in.html|in.html|
CASES
check "refused: a.html not split into it" "$(cmp -s a.html <(printf 'first doc') && echo kept)" kept

run /dev/null -x
check "usage" "$err/$st" "Usage: tagcut [-o file] [file ...]/0x00000002"

check_summary
