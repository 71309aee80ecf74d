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

# ---- print | "sort" reaches the helper sort through PATH: one process for
# every line, its output at the close, or at the exit after END's.
printf 'PATH=%s;C:\\windows\\system32;C:\\windows\n' "$(run_windows_path "$ZQV_TOOLS")" > sort.env
RUN_ENV=sort.env run awk /dev/null 'BEGIN { print "b" | "sort"; print "c" | "sort"; print "a" | "sort"; print close("sort"); print "after" }'
check "print | \"sort\" then close" "$out" $'a\nb\nc\n0\nafter'
printf 'c\na\nb\n' > cab.txt
RUN_ENV=sort.env run awk /dev/null '{ print | "sort" } END { print "end", NR }' cab.txt
check "print | \"sort\" closed at the exit" "$out" $'end 3\na\nb\nc'
check "print | \"sort\" status" "$st" 0x00000000
RUN_ENV=sort.env run awk /dev/null 'BEGIN { while (("sort < cab.txt" | getline line) > 0) s = s line; print s, NR }'
check "\"sort < file\" | getline" "$out" "abc 0"

# ---- The classic one-liners, against both awks on the same input.
# Deliberate differences, left out: in END the record is empty ('END { print
# $0 }' prints an empty line); doubles print through OFMT even when whole;
# substr counts from a start below 1 as from 1.
printf '%s\n' 'alpha 10 x' '' '  beta 25.5 y z' 'gamma -3' 'delta 7 alpha' \
    'alpha 10 x' 'epsilon 100 q r s' 'beta 4 end' > corpus.txt
corpus=(
    'END { print NR }'
    '{ n += NF } END { print n }'
    '{ c += length($0) + 1 } END { print c }'
    '{ s += $2 } END { print s }'
    '{ s += $2 } END { print s / NR }'
    'max == "" || $2 > max { max = $2; line = $0 } END { print max, line }'
    '{ for (i = NF; i > 0; i--) printf "%s%s", $i, (i > 1 ? OFS : ORS) }'
    '{ a[NR] = $0 } END { for (i = NR; i > 0; i--) print a[i] }'
    'NR == 2, NR == 4'
    '/beta/, /delta/'
    '/alpha/, /alpha/'
    'NF'
    'NR % 2 == 0'
    '!seen[$0]++'
    '{ print NR ": " $0 }'
    '{ print $NF }'
    '{ $1 = ""; print }'
    '{ sub(/^[ \t]+/, ""); print }'
    '{ gsub(/a/, "A"); print }'
    'length($0) > 10'
    '{ print length($0) }'
    '$2 > 5 { print $1 }'
    '{ t = $1; $1 = $2; $2 = t; print }'
    'BEGIN { FS = "a" } { print NF }'
)
for prog in "${corpus[@]}"; do
    want=$(gawk --posix "$prog" corpus.txt 2>&1)
    check "corpus, oracles agree: $prog" "$(original-awk "$prog" corpus.txt 2>&1)" "$want"
    run awk /dev/null "$prog" corpus.txt
    check "corpus: $prog" "$out" "$want"
done
# Word frequencies: for-in order is each awk's own, so the lines are sorted.
freq='{ for (i = 1; i <= NF; i++) w[$i]++ } END { for (k in w) print k, w[k] }'
want=$(gawk --posix "$freq" corpus.txt | sort)
check "corpus, oracles agree: word frequencies" "$(original-awk "$freq" corpus.txt | sort)" "$want"
run awk /dev/null "$freq" corpus.txt
check "corpus: word frequencies" "$(printf '%s\n' "$out" | sort)" "$want"
