#!/usr/bin/env bash
# service against Wine's service manager, on a Wine server of this test's
# own: the built-in Spooler for listing and querying, and testservice (a
# service that logs what it is asked to do) for starting with arguments
# and for control.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"
private_wine_prefix
trap 'wineserver -k >/dev/null 2>&1' EXIT
T=$'\t'

run_cases "$ZQV_SRC/winadmin/tests/service.cases" service

# enum: Spooler among the services, with its status lines.
run service /dev/null enum
check "enum: status" "$st" 0x00000000
spooler=$(awk -v RS= '/^Spooler:\n/' <<<"$out")
check "enum: Spooler's name lines" "$(head -n 2 <<<"$spooler")" "Spooler:"$'\n'"Name:${T}${T}Print Spooler"
check "enum: Spooler's status lines" "$(sed -n '3,$s/:\t.*//p' <<<"$spooler" | grep -v '^Exit Code$' | tr '\n' ,)" \
    "Service Type,Current State,Controls Accepted,Check Point,Wait Hint,"
check "enum: Spooler's type" "$(grep "^Service Type:" <<<"$spooler")" \
    "Service Type:${T}WIN32_OWN_PROCESS+INTERACTIVE_PROCESS"
run service /dev/null enumdriver
check "enumdriver: no Win32 service" "$(grep -c '^Spooler:$' <<<"$out")" 0

# query by the key name and by the display name: the same record.
run service /dev/null query Spooler
by_key=$out
check "query Spooler: status" "$st" 0x00000000
check "query Spooler: name" "$(head -n 1 <<<"$by_key")" "Name:${T}${T}Print Spooler"
check "query Spooler: configuration" "$(grep -E '^(Start Type|Error Control|Path):' <<<"$by_key")" \
    "Start Type:${T}DEMAND_START"$'\n'"Error Control:${T}NORMAL"$'\n'"Path:${T}${T}C:\\windows\\system32\\spoolsv.exe"
run service /dev/null query "Print Spooler"
check "query \"Print Spooler\": the same record" "$out" "$by_key"
run service /dev/null QUERY Spooler
check "keywords ignore case" "$out" "$by_key"

# The test service: started with arguments, paused, continued, stopped.
log=$PWD/svc.log
wine "$ZQV_TOOLS/testservice.exe" install zqvsvc "ZQV Test Service" "$(run_windows_path "$log")" </dev/null >/dev/null 2>&1
check "test service installed" "$?" 0
wait_for() {   # state: until query shows it (10 s at most)
    local _
    for _ in $(seq 1 50); do
        run service /dev/null query zqvsvc
        grep -q "^Current State:${T}$1\$" <<<"$out" && return 0
        sleep 0.2
    done
    return 1
}
run service /dev/null start zqvsvc a b
check "start with arguments: status" "$st" 0x00000000
wait_for RUNNING
check "started: running" "$(grep '^Current State:' <<<"$out")" "Current State:${T}RUNNING"
check "started: controls" "$(grep '^Controls Accepted:' <<<"$out")" \
    "Controls Accepted:${T}ACCEPT_STOP+ACCEPT_PAUSE_CONTINUE"
check "started: its name" "$(head -n 1 <<<"$out")" "Name:${T}${T}ZQV Test Service"
check "started: the arguments reached it" "$(head -n 1 "$log" 2>/dev/null | tr -d '\r')" "start a b"
for step in "pause PAUSED" "continue RUNNING" "interrogate RUNNING" "stop STOPPED"; do
    set -- $step
    run service /dev/null "$1" zqvsvc
    check "$1: status" "$st" 0x00000000
    wait_for "$2"
    check "$1: state" "$(grep '^Current State:' <<<"$out")" "Current State:${T}$2"
done
check "the service's log" "$(tr -d '\r' <"$log" 2>/dev/null | tr '\n' ,)" "start a b,pause,continue,interrogate,stop,"
run service /dev/null stop zqvsvc
check "stopping a stopped service: status" "$st" 0x00000001
check "stopping a stopped service: message" "$([[ $err =~ ^Stopping\ service\ \"zqvsvc\":\ .+ ]] && echo ok)" ok

# A configuration larger than 256 bytes (a long path) is queried whole.
deep=$PWD/$(printf 'd%.0s' $(seq 1 200))
mkdir -p "$deep"
wine "$ZQV_TOOLS/testservice.exe" install zqvlong "ZQV Long Test Service" "$(run_windows_path "$deep/svc.log")" \
    </dev/null >/dev/null 2>&1
run service /dev/null query zqvlong
check "a long configuration: status" "$st" 0x00000000
check "a long configuration: its path whole" "$(grep -c "^Path:${T}${T}.*testservice.exe\" run \".*$(printf 'd%.0s' $(seq 1 200))\\\\svc.log\"\$" <<<"$out")" 1

# More services than one buffer of the manager's answer holds: every one
# is listed.
wine "$ZQV_TOOLS/testservice.exe" install zqvmany "A service with a display name long enough to fill buffers soon" \
    "$(run_windows_path "$log")" 150 </dev/null >/dev/null 2>&1
run service /dev/null enum
check "enum of 151 more services: status" "$st" 0x00000000
check "enum of 151 more services: all listed" "$(grep -c '^zqvmany[0-9]*:$' <<<"$out")" 151
check_summary
