# Sourced by test_awk.sh: the exact layout of parse errors, and programs
# whose output Debian's awks agree on.

# ---- The "Context is" display, exactly: what follows the program name.
context_case() {   # name program expected-stderr-after-prefix
    run awk /dev/null "$2"
    check "context: $1 status" "$st" 0x00000001
    check "context: $1" "${err#*awk.exe: }" "$3"
}
context_case "end of program" 'BEGIN { print 1' \
    $'file "[command line]": line 1: Syntax error  Context is:\n>>>\tBEGIN { print 1\t<<<'
context_case "lines shown" $'BEGIN {\n  x = 1\n  y = = 2\n}' \
    $'file "[command line]": line 3: Syntax error  Context is:\n>>>\tBEGIN {\n>>>\t  x = 1\n>>>\t  y = =\t<<<'
context_case "the last 50 characters" \
    'BEGIN { aaaaaaaaaa = bbbbbbbbbb + cccccccccc + dddddddddd + eeeeeeeeee ) }' \
    $'file "[command line]": line 1: unbalanced ()  Context is:\n>>>\tbbbbbbbbb + cccccccccc + dddddddddd + eeeeeeeeee )\t<<<'
context_case "built-in name" 'BEGIN { length = 1 }' \
    $'file "[command line]": line 1: attempt to redefine builtin function  Context is:\n>>>\tBEGIN { length =\t<<<'
printf 'BEGIN { x = "a\001b\177" @ }' > ctl.awk
run awk /dev/null -f ctl.awk
check "context: control characters" "${err#*awk.exe: }" \
    $'file "ctl.awk": line 1: invalid character "@"  Context is:\n>>>\tBEGIN { x = "a^Ab^?" @\t<<<'

# ---- Programs the awks agree on.  Deliberate differences, left out:
# doubles always print through OFMT, whole-numbered or not (2^31 prints
# 2.14748e+09); a pattern selects by its integer value ("abc" selects no
# record); integers are 32 bits; in END the record is empty.
oracle_programs=(
    'BEGIN { print 1 + 2 * 3, 7 / 2, 7 % 3, -7 % 3, 2 ^ 10, 1e3 }'
    'BEGIN { x = "3x"; print x + 1, x * 2, -x, !x }'
    'BEGIN { print ("a" < "b"), ("10" < "9"), (10 < 9), ("" < "a"), (x < 1) }'
    'BEGIN { s = ""; for (i = 0; i < 5; i++) s = s i; print s, length(s) }'
    'BEGIN { i = 5; print i++ + ++i, i--, --i, i }'
    'BEGIN { a = 1; a += 2; a -= 1; a *= 10; a /= 4; a %= 3; a ^= 2; print a }'
    'function f(n) { return n <= 1 ? 1 : n * f(n - 1) } BEGIN { print f(10) }'
    'function g(arr, n,   i) { for (i = 1; i <= n; i++) arr[i] = i * i } BEGIN { g(sq, 4); print sq[1], sq[2], sq[3], sq[4] }'
    'BEGIN { a["x"] = 1; delete a["x"]; print ("x" in a) }'
    'BEGIN { x = 1; { x = 2; { x = 3 } } print x }'
    'BEGIN { while (i < 3) { i++; if (i == 2) continue; print i } }'
    'BEGIN { do { j++ } while (j < 4); print j }'
    'BEGIN { print length("abc"), substr("hello", 2, 3), index("hello", "ll"), toupper("aB"), tolower("Ab") }'
    'BEGIN { print substr("hello", 0, 2), substr("hello", -1), substr("hello", 10), substr("hello", 2) }'
    'BEGIN { x["a"] = 1; if ("a" in x) print "in"; if (!("b" in x)) print "not in" }'
    'BEGIN { print (1 == 1.0), ("1" == 1), ("a" "b" == "ab") }'
    'BEGIN { print 2 - - 2, 2 - -2, - - 3 }'
    'BEGIN { $0 = "a b c"; print NF, $1, $NF; $2 = "x"; print; print NF }'
    'BEGIN { $0 = "  a   b  "; print NF, "[" $1 "]"; $3 = "c"; print "[" $0 "]" }'
)
printf 'line one\nline two\n' > in.txt
for prog in "${oracle_programs[@]}"; do
    want=$(gawk --posix "$prog" < in.txt 2>&1)
    other=$(original-awk "$prog" < in.txt 2>&1)
    check "oracles agree: $prog" "$other" "$want"
    run awk in.txt "$prog"
    check "as gawk --posix: $prog" "$out" "$want"
done

# ---- Commands: pipes both ways and system(), through the Windows command
# interpreter (SHELL is unset).  Helper paths go through -v, whose escapes
# want doubled backslashes.
winpath() {
    printf '%s' "$(run_windows_path "$1")" | sed 's/\\/\\\\/g'
}
CK=$(winpath "$ZQV_BIN/cksum.exe")
EW=$(winpath "$ZQV_TOOLS/exitwith.exe")

# Both lines reach one cksum, in the pipe's text mode.
printf 'a\r\nb\r\n' > ab.txt
run cksum ab.txt
both=$out
run awk /dev/null -v "ck=$CK" 'BEGIN { print "a" | ck; print "b" | ck; close(ck); print "after" }'
check "print | cmd twice: one process" "$out" "$both"$'\nafter'

run awk /dev/null 'BEGIN { "echo hi" | getline x; print x, NR; while (("echo a b" | getline) > 0) print NF, $2; print close("echo a b") }'
check "cmd | getline" "$out" $'hi 0\n2 b\n0'

run awk /dev/null 'BEGIN { print "before"; system("echo during"); print "after" }'
check "system flushes first" "$out" $'before\nduring\nafter'

# The reader has gone: one message, status 1.
run awk /dev/null -v "ew=$EW" 'BEGIN { for (i = 0; i < 50000; i++) print "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" | ew; print "after" }'
check "broken pipe status" "$st" 0x00000001
check "broken pipe: one message" "$(printf '%s\n' "$err" | grep -c 'error on print')" 1
check "broken pipe: the message" "$([[ $err =~ ^[^\ ]*awk\.exe:\ line\ 1\ \(BEGIN\):\ error\ on\ print:\ .+ ]] && echo yes)" yes
check "broken pipe: nothing after" "$out" ""
