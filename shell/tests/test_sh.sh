#!/usr/bin/env bash
# sh as users run it: each case file of this folder is one area (the
# command line, syntax errors through -c, scripts and standard input), run
# through the shared case runner.  Afterwards no temporary file of the
# shell is left in TMPDIR.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

# The shell's temporary files go to tmp; Wine's own must not, so TMPDIR
# reaches the shell as an env line of every case (a copy of each file).
mkdir tmp
cp "$ZQV_BIN/sh.exe" rsh.exe
# An interactive case keeps its history in a file of its own, outside the
# case's directory and away from the user's HOME.
history_fixture=$PWD.history
no_temp_files() {
    check "$1: no temporary files left" "$(ls -A tmp)" ""
    rm -f "$history_fixture"
}
RUN_CASE_AFTER=no_temp_files

for cases in "$ZQV_SRC"/shell/tests/*.cases; do
    copy=$(basename "$cases")
    sed -e "s|^case .*|&\\nenv TMPDIR=tmp\\nenv HISTFILE=$history_fixture|" -e "s|@TOOLS@|Z:$ZQV_TOOLS|g" -e "s|@HERE@|$PWD|g" \
        "$cases" > "$copy"
    run_cases "$copy" sh
done

# A usage line whose frame and text both come from the catalogue: the
# printer's lookup of the frame must leave the text it was given alone.
python3 "$ZQV_SRC/runtime/message/testdata/make_catalogue.py" "$ZQV_SRC/shell/tests/usage-fr.msg" zqv.cat
printf 'NLSPATH=%%N.cat\nLANG=fr\n' > usage-fr.env
RUN_ENV=usage-fr.env run sh /dev/null -c "let; echo st=\$?"
check "a translated usage line keeps its translated text" "$out:$err" \
    "st=2:let: Utilisation : let expression ...(fr)"
rm -f zqv.cat usage-fr.env

# Files this user cannot read: found, but neither a program nor a script
# can start from them.
printf 'MZ' > locked.exe
echo 'echo never' > locked.txt
chmod 000 locked.exe locked.txt
run sh /dev/null -c "./locked.exe; echo st=\$?"
check "a program that cannot be started" "$out:$err" \
    "st=126:./locked.exe: cannot execute: Access denied. "
run sh /dev/null locked.txt
check "a script that cannot be opened" "$st:$err" \
    '0x0000007e:cannot open script "locked.txt": Access denied. '
rm -f locked.exe locked.txt

# A login shell (its argv[0] begins with "-"): the system profile under
# ROOTDIR, then profile in HOME, which becomes the current directory, then
# the ENV file, then the command.
login_run() {   # the command line after -sh.exe
    printf '%s' "-sh.exe $1" > login.cmd
    wine "$ZQV_TOOLS/wl.exe" -s status -E -e login.env -f login.cmd </dev/null >out.raw 2>err.raw
    out=$(sed 's/\r$//' out.raw)
    err=$(run_err_text err.raw)
    st=$(cat status)
}
cp "$ZQV_BIN/sh.exe" ./-sh.exe
mkdir -p root/etc home
echo 'echo etc-profile $#' > root/etc/profile
echo 'echo home-profile; echo here > here.txt' > home/profile
echo 'echo env-file' > envfile.ksh
printf 'TMPDIR=tmp\nROOTDIR=%s\nHOME=%s\nENV=%s\n' "$(run_windows_path "$PWD/root")" \
    "$(run_windows_path "$PWD/home")" "$(run_windows_path "$PWD/envfile.ksh")" > login.env
login_run '-c "echo command" a'
check "login shell: profile order" "$st:$out:$err" \
    $'0x00000000:etc-profile 0\nhome-profile\nenv-file\ncommand:'
check "login shell: in HOME" "$(tr -d '\r' < home/here.txt 2>/dev/null)" "here"
chmod 000 home/profile
login_run '-c "echo command"'
check "login shell: an unreadable profile is reported" "$st:$out:${err%%profile\"*}profile\"" \
    $'0x00000000:etc-profile 0\nenv-file\ncommand:cannot open script "'"$(run_windows_path "$PWD/home")"'/profile"'
rm -rf ./-sh.exe root home envfile.ksh login.env login.cmd

# The -E service: each word and a NUL; its statuses name what failed.
run sh /dev/null -E "'a b' c\$((1+1))"
check "-E words" "$st:$(tr '\0' '|' < out.raw)" "0x00000000:a b|c2|"
run sh /dev/null -EN 'x$(echo y)'
check "-EN refuses a command substitution" "$st:$err" \
    "0x00000005:no command substitution permitted"
run sh /dev/null -E 'a;b'
check "-E refuses a shell metacharacter" "$st:$(wc -c < out.raw)" "0x00000003:0"
run sh /dev/null -E a b
check "-E wants exactly one word" "$st" "0x00000001"

# The mail check: a mailbox that grew is reported once, however many
# prompts follow.
printf 'letter\n' > mbox
printf 'MAIL=mbox\nMAILCHECK=0\nTMPDIR=tmp\n' > mail.env
printf 'echo 1\necho 2\necho 3\n' > mail.in
RUN_ENV=mail.env run sh mail.in -i
check "mail: one notice for one change" "$out:$(grep -c 'you have mail in mbox\.' <<< "$err")" \
    $'1\n2\n3:1'
rm -f mbox mail.env mail.in

# A line of a megabyte, a script of binary bytes: statuses, no crash.
printf 'echo %s\n' "$(head -c 1048576 /dev/zero | tr '\0' m)" > mega.sh
run sh /dev/null mega.sh
check "a 1 MB line" "$st:${#out}" "0x00000000:1048576"
head -c 4096 /dev/urandom > random.sh
run sh /dev/null random.sh
check "random bytes as a script end in a status below 128" "$([ "$st" != none ] && (( st < 128 )) && echo ok)" "ok"
rm -f mega.sh random.sh

# Large and deep inputs as script files: a message and a status, never a
# crash or a hang.
printf 'echo %s\n' "$(head -c 100000 /dev/zero | tr '\0' w)" > long.sh
run sh /dev/null long.sh
check "a 100,000-character word" "$st:$err" "0x00000000:"
printf "echo '%s\n" "$(head -c 100000 /dev/zero | tr '\0' w)" > longquote.sh
run sh /dev/null longquote.sh
check "an unclosed 100,000-character quote" "$st:$err" "0x00000001:longquote.sh 1: missing closing \"'\""
printf '%s:%s\n' "$(head -c 10000 /dev/zero | tr '\0' '(')" "$(head -c 10000 /dev/zero | tr '\0' ')')" > deep.sh
run sh /dev/null deep.sh
check "10,000 nested parentheses" "$st:$err" "0x00000001:deep.sh 1: syntax nested too deeply"
run sh /dev/null -K deep.sh
check "10,000 nested parentheses as arithmetic" "$st:${err:0:55}" \
    "0x00000001:let: deep.sh 1: stack overflow in arithmetic expression"
no_temp_files "large inputs"

# A megabyte of every byte value through pipelines: three stages of the
# system's programs and a helper, and ten stages of the helper, byte-exact.
head -c 1048576 /dev/urandom > data.bin
T="Z:$ZQV_TOOLS"
B="Z:$ZQV_BIN"
run sh /dev/null -c "$B/asciify.exe < data.bin | $B/deasciify.exe | $T/blockcat.exe > three.bin"
check "1 MB through a 3-stage pipeline" "$st:$err:$(cmp data.bin three.bin 2>&1)" "0x00000000::"
stages="$T/blockcat.exe < data.bin"
for i in 2 3 4 5 6 7 8 9 10; do stages="$stages | $T/blockcat.exe"; done
run sh /dev/null -c "$stages > ten.bin"
check "1 MB through a 10-stage pipeline" "$st:$err:$(cmp data.bin ten.bin 2>&1)" "0x00000000::"
rm -f data.bin three.bin ten.bin

# A fork that keeps failing is reported after its retries (the fork's
# failures come from the job test program's seam; here the case of an
# external program in a stage that cannot start shows the job is closed).
run sh /dev/null -c "./no-such-program | $T/blockcat.exe; echo st=\$?"
check "a stage that cannot start" "$out:$err" "st=0:./no-such-program: not found"

# Which characters an alias name may hold, against mksh.  Deliberate
# difference: mksh takes an empty name ("alias =x"), which no command word
# can ever match; this shell refuses it (not in the table).
if command -v mksh >/dev/null; then
    names=(' ' $'\t' ';' '&' '|' '<' '>' '(' ')' '$' '`' '\\' '"' "'" '*' '?' '[' ']' '{' '}' '~' '#'
           '!' '%' '^' '+' ',' '.' ':' '@' '-' '/' '_' '1')
    for c in "${names[@]}"; do
        if [ "$c" = "'" ]; then
            echo "alias \"a'b=x\" 2>/dev/null; echo \$?"
        else
            echo "alias 'a${c}b=x' 2>/dev/null; echo \$?"
        fi
    done >names.ksh
    run sh /dev/null names.ksh
    check "alias names: the same characters refused as by mksh" "$out" "$(mksh names.ksh)"
fi

check_summary
