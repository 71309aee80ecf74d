#!/usr/bin/env bash
# chgrp as users run it: the group operand, usage, missing files, and -R
# over a tree with a directory that cannot be read.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

run_cases "$ZQV_SRC/winadmin/tests/chgrp.cases" chgrp

# -R over a tree holding a directory the user cannot read (root reads
# every directory, so the tree has none then).
: > empty
mkdir -p tree/sub tree/locked
touch tree/a tree/sub/b
chmod 000 tree/locked
if [ "$(id -u)" != 0 ]; then
    run chgrp empty -R Users tree
    check "-R: the unreadable directory is reported" \
        "$([[ $err =~ ^'chgrp: read directory "tree/locked": '.+$ ]] && echo yes || echo "$err")" yes
    check "-R: and counts" "$st" 0x00000001
    run chgrp empty -Rf Users tree
    check "-Rf: nothing reported" "$err" ""
    check "-Rf: and nothing counts" "$st" 0x00000000
fi
run chgrp empty -R Users tree/sub
check "-R over a readable tree" "$st:$err" "0x00000000:"
chmod 700 tree/locked
check_summary
