#!/usr/bin/env bash
# The account programs against Wine's own network library, whose functions
# are mostly stubs: some fail (Wine 8 refuses the global groups' list with
# access denied), some succeed without doing anything, some leave their
# outputs unwritten, and some raise an exception (NetGroupAdd).  No program may crash on them (the full
# exit code is 0 or 1), and the failures the library does report reach the
# user in the program's message form.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
: > empty

# program, arguments, then a regular expression standard error must match
# (empty: anything) and the statuses allowed.
cases=(
    "acctshow|||0 1"
    "acctshow|-b||0 1"
    "acctshow|-t -b||0 1"
    "acctshow|nosuchuser|^acctshow: User \"nosuchuser\": .+|1"
    "acctshow|-b nosuchuser|^acctshow: User \"nosuchuser\": .+|1"
    "acctshow|-u -f c:x nosuchuser|^acctshow: User \"nosuchuser\": .+|1"
    "acctshow|-d nosuchuser|^acctshow: Delete User \"nosuchuser\": .+|1"
    "acctshow|-a -f n:Some -f al:yes newuser||0 1"
    "acctshow|-D NOSUCHDOMAIN -b|^acctshow: Domain \"NOSUCHDOMAIN\": .+|1"
    "acctshow|-S //nosuchhost -b||0 1"
    "teamshow|||0 1"
    "teamshow|-b||0 1"
    "teamshow|-g|^teamshow: Enumerating groups on server \"\": .+|1"
    "teamshow|-l -m||0 1"
    "teamshow|-m Administrators||0 1"
    "teamshow|-g -b nosuchgroup||0 1"
    "teamshow|-a -f c:x newgroup||0 1"
    "teamshow|-u -f c:y newgroup||0 1"
    "teamshow|-g -a newgroup|teamshow: Group \"newgroup\": .+|1"
    "teamshow|-d newgroup||0 1"
    "teamshow|-D NOSUCHDOMAIN|^teamshow: Domain \"NOSUCHDOMAIN\": .+|1"
    "member|-g Administrators -a nosuchuser||0 1"
    "member|-L -u nosuchuser -d Guests||0 1"
    "member|-g nosuchgroup userone usertwo||0 1"
    "member|-D NOSUCHDOMAIN -g x y|^member: Domain \"NOSUCHDOMAIN\": .+|1"
)
for row in "${cases[@]}"; do
    IFS='|' read -r prog args pattern allowed <<< "$row"
    # shellcheck disable=SC2086
    run "$prog" empty $args
    ok=no
    for s in $allowed; do
        [ "$st" = "$(printf '0x%08x' "$s")" ] && ok=yes
    done
    check "$prog $args: exit code" "$ok" yes
    [ "$ok" = yes ] || echo "  exit code $st, stderr: $err"
    if [ -n "$pattern" ] && [ "$pattern" != - ]; then
        if [[ $err =~ $pattern ]]; then
            check "$prog $args: message" matches matches
        else
            check "$prog $args: message" "$err" "text matching /$pattern/"
        fi
    fi
done
check_summary
