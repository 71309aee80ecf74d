#!/usr/bin/env bash
# sid, sysplace, strerror, url and shareform as users run them; what
# depends on the user running the tests is checked here.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

run_cases "$ZQV_SRC/winadmin/tests/queries.cases"

# sid without operands: the current user's account SID.
run sid /dev/null
check "sid: the current user" "$([[ $out =~ ^S-1-5-21(-[0-9]+)+$ ]] && echo account SID)" "account SID"
run sid /dev/null "$(id -un)"
sid_by_name=$out
run sid /dev/null
check "sid: the current user by name" "$out" "$sid_by_name"

# Wine knows no account "Administrator" (docs/platform.md): on Windows its
# SID is a domain or computer account's, S-1-5-21-...-500.
run sid /dev/null Administrator
if [ "$st" = 0x00000000 ]; then
    check "sid Administrator" "$([[ $out =~ ^S-1-5-21-.*-500$ ]] && echo ok)" ok
else
    check "sid Administrator: reported" "$([[ $err =~ ^sid:\ User\ \"Administrator\":\ .+ ]] && echo ok)" ok
    check "sid Administrator: status" "$st" 0x00000001
fi

# sysplace -t: the temporary directory with "/" and no trailing "/", which
# GetTempPath gives with a final backslash.
run sysplace /dev/null -t
check "sysplace -t" "$([[ $out =~ ^C:/.+[^/]$ && $out != *\\* ]] && echo ok)" ok
check "sysplace -t: the user's temporary directory" "${out,,}" "c:/users/$(id -un)/temp"
check_summary
