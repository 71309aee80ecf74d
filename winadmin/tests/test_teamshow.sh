#!/usr/bin/env bash
# teamshow as users run it, against the test network library: global and
# local groups in each style, adds, updates, deletes, option rules.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/winadmin/tests/fakenet-prefix.sh"
fakenet_prefix
trap fakenet_prefix_end EXIT
source "$ZQV_SRC/winadmin/tests/buffers-freed.sh"

RUN_CASE_AFTER=check_buffers_freed run_cases "$ZQV_SRC/winadmin/tests/teamshow.cases" teamshow
check_summary
