#!/usr/bin/env bash
# awk as users run it: the case files of each area (values, lexer, parser,
# interpreter, command line), then tables of programs checked against
# Debian's awks where the language agrees.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
HERE=$ZQV_SRC/awk/tests

# Commands run by system() and pipes go to the Windows command interpreter.
unset SHELL

# Fixtures of the records cases.
printf 'a1\na2\n' > a
printf 'b1\n' > b
printf 'a\nb\n\n\nc\n' > para
printf 'a::b:\n' > colons
head -c 20000 /dev/zero | tr '\0' x > long
head -c 19999 /dev/zero | tr '\0' x > longest
printf 'a\0b\n' > binary

for area in values lexer parser interp command records output builtins; do
    run_cases "$HERE/$area.cases" awk
done

source "$HERE/oracle.sh"

check_summary
