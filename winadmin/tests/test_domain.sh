#!/usr/bin/env bash
# domain as users run it: against Wine's own network library (the
# workstation's values; the queries Wine cannot answer fail cleanly) and
# against the test network library (controllers, computers, type bits).
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
: > empty

# Wine gives the computer's name for the workstation's domain and for the
# user's logon domain, as it does for USERDOMAIN.
userdomain=$(wine cmd /c 'echo %USERDOMAIN%' 2>/dev/null | tr -d '\r')
run domain empty
check "domain: status" "$st" 0x00000000
check "domain: the workstation's domain" "$out" "$userdomain"
run domain empty -w
check "domain -w: the same" "$out" "$userdomain"
run domain empty -l
check "domain -l: status" "$st" 0x00000000
check "domain -l: the logon domain" "$out" "$userdomain"
run_cases "$ZQV_SRC/winadmin/tests/domain-wine.cases" domain

source "$ZQV_SRC/winadmin/tests/fakenet-prefix.sh"
fakenet_prefix
trap fakenet_prefix_end EXIT
source "$ZQV_SRC/winadmin/tests/buffers-freed.sh"
RUN_CASE_AFTER=check_buffers_freed run_cases "$ZQV_SRC/winadmin/tests/domain.cases" domain
check_summary
