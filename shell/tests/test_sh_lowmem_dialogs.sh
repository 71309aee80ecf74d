#!/usr/bin/env bash
# gvar's and ghist's dialogs when memory runs short, as a user meets them
# under the GUI rig.  lowmem/sh.exe is sh with a heap that refuses every
# request above $ZQV_HEAP_LIMIT bytes, so a field holding a longer text
# cannot be read.  Each such OK reports the shell's "no memory" message and
# leaves its dialog open (the shell is still in that command: the next one
# has not started); the dialog then takes a short text, and the shell goes
# on with what it was given.
source "$ZQV_SRC/tests/support/gui-test.sh"
export ZQV_HEAP_LIMIT=20000
big=$(head -c 25000 /dev/zero | tr '\0' y)
sheet='Korn Shell Variables'
edit='Modify Environment Variable'
alias_box='Add Alias'
list='History List'

cat >in.ksh <<'IN'
keep=kept
gvar; echo "=== gvar $?"; echo "keep=$keep NEWV=$NEWV"; alias al
ghist; echo "=== ghist $?"
echo "=== alive"
IN
HISTFILE=$(windows_path histfile) timeout 300 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/lowmem/sh.exe" -i \
    <in.ksh >out.raw 2>err.raw &
shell=$!

no_memory_reports() { tr -d '\r' <err.raw | grep -c 'no memory'; }
row_of() {
    drive -T "$sheet" rows "$1"
    awk -F'\t' -v n="$2" '$1 == n { print NR - 1; exit }' <<<"$drove"
}
# refused WINDOW: after an OK whose field could not be read, the window is
# still there, the shortage was reported once more, and the shell has not
# gone on to the next command.
refused() {
    local before=$1 window=$2
    sleep 1
    drive -t 2 -T "$window" wait
    echo "open=$drove_st reported=$(($(no_memory_reports) - before))"
    drive -t 1 -T "$list" wait
    echo "next command=$((drove_st == 0))"
}
refused_ok='open=0 reported=1
next command=0'

drive -t 120 -T "$sheet" wait
check "gvar: the sheet is shown" "$drove_st" 0

# The Edit Value page: OK with a value too long to read.
drive -T "$sheet" select 1000 "$(row_of 1000 keep)"
drive -T "$sheet" click 1003
n=$(no_memory_reports)
drive -t 30 -T "$edit" settext 1009 "$big"
drive -T "$edit" click 1
check "edit value: refused, the sheet kept" "$(refused "$n" "$edit")" "$refused_ok"
keep_shot lowmem-edit-value
drive -T "$edit" settext 1009 short
drive -T "$edit" click 1
drive -t 30 -T "$edit" gone
check "edit value: a short value then taken" "$drove_st" 0

# A new variable: a name too long to read when the page is left.
add='Add Environment Variable'
drive -T "$sheet" click 1001
n=$(no_memory_reports)
drive -t 30 -T "$add" settext 1008 "$big"
drive -T "$add" click 1
check "add: refused, the sheet kept" "$(refused "$n" "$add")" "$refused_ok"
drive -T "$add" settext 1008 NEWV
drive -T "$add" settext 1009 new
drive -T "$add" click 1
drive -t 30 -T "$add" gone
check "add: a short name then taken" "$drove_st" 0

# The Attributes page: a field width too long to read.
drive -T "$sheet" select 1000 "$(row_of 1000 keep)"
drive -T "$sheet" click 1003
drive -t 30 -T "$edit" page 1
sleep 0.5
drive -T "$edit" click 1005
n=$(no_memory_reports)
drive -T "$edit" settext 1012 "$big"
drive -T "$edit" click 1
check "attributes: refused, the sheet kept" "$(refused "$n" "$edit")" "$refused_ok"
drive -T "$edit" click 2
drive -t 30 -T "$edit" gone

# The alias dialog: a name too long to read.
drive -T "$sheet" page 3
sleep 0.5
drive -T "$sheet" click 1024
n=$(no_memory_reports)
drive -t 30 -T "$alias_box" settext 1028 "$big"
drive -T "$alias_box" click 1
check "alias: refused, the dialog kept" "$(refused "$n" "$alias_box")" "$refused_ok"
drive -T "$alias_box" settext 1028 al
drive -T "$alias_box" settext 1027 'echo al'
drive -T "$alias_box" click 1
drive -t 30 -T "$alias_box" gone
drive -T "$sheet" click 1
drive -t 30 -T "$sheet" gone

# ghist: a line too long to read.
drive -t 60 -T "$list" wait
n=$(no_memory_reports)
drive -T "$list" settext 1049 "$big"
drive -T "$list" click 1
sleep 1
drive -t 2 -T "$list" wait
check "ghist: refused, the dialog kept" "$drove_st|$(($(no_memory_reports) - n))" "0|1"
drive -T "$list" settext 1049 'echo picked'
drive -T "$list" click 1
wait $shell
out=$(tr -d '\r' <out.raw)
check "gvar: ended by Close, its changes made" "$(sed -n '/^=== gvar/,/^al=/p' <<<"$out")" \
    $'=== gvar 0\nkeep=short NEWV=new\nal="echo al"'
check "ghist: the short line ran" "$(grep -B1 '^=== ghist' <<<"$out")" $'picked\n=== ghist 0'
check "the shell went on" "$(grep -c -x '=== alive' <<<"$out")" 1
check "the message: the shell's own, once for each refusal, prefixed by the command" \
    "$(tr -d '\r' <err.raw | grep -o 'g[a-z]*: no memory: .*' | sed 's/ *$//' | uniq -c | sed 's/^ *//')" \
    $'4 gvar: no memory: Not enough memory.\n1 ghist: no memory: Not enough memory.'
check "the shell's status" "$(tr -d '\r' <status)" 0x00000000
check_summary
