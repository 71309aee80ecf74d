#!/usr/bin/env bash
# acctshow as users run it, against the test network library: listings,
# adds, updates and deletes, option rules and usage.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/winadmin/tests/fakenet-prefix.sh"
fakenet_prefix
trap fakenet_prefix_end EXIT
source "$ZQV_SRC/winadmin/tests/buffers-freed.sh"

run_cases "$ZQV_SRC/winadmin/tests/acctshow-usage.cases" acctshow
RUN_CASE_AFTER=check_buffers_freed run_cases "$ZQV_SRC/winadmin/tests/acctshow.cases" acctshow

# An update keeps what no option names, the primary group among them,
# which no listing shows.
printf 'user alice\t0x201\t1\tAlice\t\t\t\t\t\t\t\t0x12345678\t0x202\t0\n' > accounts.txt
run acctshow /dev/null -u -f c:x alice
check "update: status" "$st" 0x00000000
check "update keeps expiry and primary group" "$(cut -f12,13 accounts.txt)" $'0x12345678\t0x202'
check_summary
