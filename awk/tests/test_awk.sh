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

for area in values lexer parser interp command; do
    run_cases "$HERE/$area.cases" awk
done

source "$HERE/oracle.sh"

check_summary
