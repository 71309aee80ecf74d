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
no_temp_files() {
    check "$1: no temporary files left" "$(ls -A tmp)" ""
}
RUN_CASE_AFTER=no_temp_files

for cases in "$ZQV_SRC"/shell/tests/*.cases; do
    copy=$(basename "$cases")
    sed 's/^case .*/&\nenv TMPDIR=tmp/' "$cases" > "$copy"
    run_cases "$copy" sh
done

check_summary
