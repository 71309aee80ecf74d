#!/usr/bin/env bash
# permlist and permset as users run them: the cases of permlist.cases and
# permset.cases, then files, where Wine maps a DACL to the Unix mode and
# back (so only the Everyone entry is compared), and trees.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
source "$ZQV_SRC/tests/support/private-prefix.sh"

# Wine keeps a key's security only while its server runs: one server of
# our own runs through every case.
private_wine_prefix
trap 'wineserver -k >/dev/null 2>&1' EXIT
for key in permlist permset; do
    wine reg add "HKCU\\Software\\ZqvTest\\$key" /f >/dev/null 2>&1
done
run permset /dev/null -t r -D -g 'everyone:r x:cia oia' 'CURRENT_USER\Software\ZqvTest\permlist'
check "permlist key made" "$st" 0x00000000

printf 'x' > file.txt
run_cases "$ZQV_SRC/winadmin/tests/permlist.cases" permlist
run_cases "$ZQV_SRC/winadmin/tests/permset.cases" permset

everyone() {   # the rights of the Everyone entry of each object listed in out
    printf '%s\n' "$out" | awk '$1 == "ACE:" && $2 == "Allow" && $3 == "Everyone" { print $5 }' |
        tr '\n' ' ' | sed 's/ $//'
}
read_only='R,X,RE,RA,RC,S'
writable='R,W,X,A,DC,RE,WE,RA,WA,D,RC,S'

# Files: Wine keeps what the Unix mode can hold.
run permset /dev/null -D -g everyone:f file.txt
run permlist /dev/null file.txt
check "file: full control for everyone" "$(everyone)/$st" "$writable/0x00000000"
run permset /dev/null -D -g everyone:r file.txt
run permlist /dev/null file.txt
check "file: read for everyone" "$(everyone)/$st" "$read_only/0x00000000"
run permlist /dev/null -t k file.txt
check "file as a kernel object" "$(everyone)/$st" "$read_only/0x00000000"
run permset /dev/null -t k -D -g everyone:f file.txt
run permlist /dev/null file.txt
check "file changed as a kernel object" "$(everyone)/$st" "$writable/0x00000000"

# Trees: -R changes and -r shows every file and directory.
mkdir -p tree/sub
printf 'a' > tree/a
printf 'b' > tree/sub/b
run permset /dev/null -R -D -g everyone:f tree
check "-R: status" "$st" 0x00000000
run permlist /dev/null -r tree
check "-r: the objects" "$(printf '%s\n' "$out" | grep ':$' | tr '\n' ' ')" "tree: tree/a: tree/sub: tree/sub/b: "
check "-r: every one changed" "$(everyone)" "$writable $writable $writable $writable"
run permset /dev/null -D -g everyone:r tree
run permlist /dev/null -r tree
check "without -R only the directory" "$(everyone)" "$read_only $writable $writable $writable"

# An unreadable directory fails the walk, unless -f.
mkdir tree/locked
chmod 000 tree/locked
run permset /dev/null -R -g everyone:f tree
check "-R: unreadable directory" "$st" 0x00000001
check "-R: its message" "$(printf '%s\n' "$err" | grep -c 'permset: read directory "tree.locked"')" 1
run permset /dev/null -R -f -g everyone:f tree
check "-R -f: skipped silently" "$st/$err" "0x00000000/"
run permlist /dev/null -r tree
check "-r: unreadable directory" "$st" 0x00000001
check "-r: its message" "$(printf '%s\n' "$err" | grep -c 'permlist: read directory "tree.locked"')" 1
chmod 700 tree/locked

check_summary
