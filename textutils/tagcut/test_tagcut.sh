#!/usr/bin/env bash
# tagcut as users run it: the cases of tagcut.cases (documents on standard
# input and in files, failures, usage), then -o with several operands and
# -o files that are also inputs.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

run_cases "$ZQV_SRC/textutils/tagcut/tagcut.cases" tagcut

# -o with several files holds the split of all of them.
printf 'first doc' > a.html
printf '<b>second</b>' > b.html
run tagcut /dev/null -o split.txt a.html b.html
check "-o several files" "$(tr -d '\r' < split.txt)" "$(printf 'first\ndoc\n<B>\nsecond\n</B>')"
check "-o writes nothing to stdout" "$out_all/$st" "/0x00000000"

# An -o file that is one of the inputs, by its name, another spelling, a
# link, or as standard input, is refused before anything is written.
# Table: name | standard input | arguments (after -o OUT)
printf 'keep <b>this</b>' > in.html
ln -sf in.html sym.html
ln -f in.html hard.html
while IFS='|' read -r name input ofile args; do
    [ -z "$name" ] && continue
    cp in.html in.keep
    run tagcut "$input" -o "$ofile" $args
    check "$name: status" "$st" 0x00000001
    check "$name: message" "$err" "tagcut: output file \"$ofile\" is also an input: nothing written"
    check "$name: input kept, nothing written" "$(cmp -s in.html in.keep && echo kept)/$out_all" "kept/"
done <<'CASES'
the same name|/dev/null|in.html|a.html in.html
another spelling|/dev/null|./in.html|in.html
a symbolic link|/dev/null|sym.html|a.html in.html
a hard link|/dev/null|hard.html|in.html b.html
standard input|in.html|in.html|
CASES
check "refused: a.html not split into it" "$(cmp -s a.html <(printf 'first doc') && echo kept)" kept

check_summary
