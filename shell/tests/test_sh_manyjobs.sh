#!/usr/bin/env bash
# Many live background children of one shell: far more than the 64 handles
# one system wait takes.  Each child is a forked shell running proctool,
# which lives until the file "go" appears and then exits with the status it
# was given, so every child is alive while jobs lists them and ends only
# when the script lets it.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

children=150
# Below some twenty host files a process the Wine server cannot start the
# children at all (see docs/platform.md): say so first when that is why.
limit=$(ulimit -n)
check "the host's open-file limit leaves room for the children" \
    "$([ "$limit" = unlimited ] || [ "$limit" -ge 4096 ] && echo enough)" enough
tool="Z:$ZQV_TOOLS/proctool"
# Every third job is a subshell around the program, so that both a plain
# command and a compound one run as background jobs; job k exits with
# k mod 5 either way.
cat > many.ksh <<SCRIPT
i=1
while [ \$i -le $children ]; do
  case \$((i % 3)) in
  0) ( $tool until go \$((i % 5)) ) & ;;
  *) $tool until go \$((i % 5)) & ;;
  esac
  eval pid_\$i=\$!
  i=\$((i+1))
done
jobs > listed.txt
print -r -- "\$pid_1 \$pid_$children" > pids.txt
echo > go
# The first job's process is the oldest child: with more than 64 live ones
# it is in the last group the waits reach.
wait \$pid_1; echo first=\$?
wait %$((children - 1)); echo near-last=\$?
wait; echo all=\$?
jobs; echo after-wait
SCRIPT

RUN_TIMEOUT=240 run sh /dev/null many.ksh
check "the shell's status" "$st" 0x00000000
check "no error output" "$err" ""
check "wait for one process, a job spec, then all" "$out" \
    "first=1
near-last=4
all=0
after-wait"

listed=$(sed 's/\r$//' listed.txt)
check "jobs lists every child" "$(grep -c . <<<"$listed")" "$children"
check "every child is running while listed" "$(grep -c '^\[[0-9]*\] [ +-] Running ' <<<"$listed")" "$children"
check "the newest job is current, numbered last" "$(head -1 <<<"$listed" | cut -d' ' -f1-2)" \
    "[$children] +"
check "the oldest job is number 1" "$(tail -1 <<<"$listed" | cut -d' ' -f1)" "[1]"
read -r first last < <(sed 's/\r$//' pids.txt)
check "the children's ids are distinct" "$([ "$first" != "$last" ] && [ "$first" -gt 0 ] && echo yes)" yes

check_summary
