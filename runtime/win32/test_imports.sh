#!/usr/bin/env bash
# The system libraries each built program imports at load time.  Everything
# beyond kernel32 is bound on first use: a library imported by a program is
# loaded by every run of it (user32 alone costs tens of milliseconds under
# Wine) and advapi32 takes the address the shell heap wants.  A program
# missing from the table fails the test, so that a new one gets a row.
set -u
source "$ZQV_SRC/tests/support/script-check.sh"
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# program: the libraries it may import, in lower case, sorted.
allowed=(
    # the shell: other system libraries are bound at run time
    "sh: kernel32.dll"
    # the text utilities
    "asciify: kernel32.dll"
    "deasciify: kernel32.dll"
    "cksum: kernel32.dll"
    "uncompress: kernel32.dll"
    "zcat: kernel32.dll"
    "diff: kernel32.dll"
    "bdiff: kernel32.dll"
    "diffh: kernel32.dll"
    "dircmp: kernel32.dll"
    "tagcut: kernel32.dll"
    "tagcmp: kernel32.dll"
    # the administration programs: security calls, and window stations and
    # desktops, are their job
    "permlist: advapi32.dll kernel32.dll user32.dll"
    "permset: advapi32.dll kernel32.dll user32.dll"
    "su: advapi32.dll kernel32.dll user32.dll"
    # the administration programs: netapi32 is bound on first use
    "acctshow: kernel32.dll"
    "teamshow: kernel32.dll"
    "member: kernel32.dll"
    "domain: kernel32.dll netapi32.dll"   # links four calls beyond the table
    "chgrp: kernel32.dll"
    # the administration programs
    "halt: kernel32.dll user32.dll"         # a window program
    "sqlrun: kernel32.dll"                  # binds odbc32 on first use
    "desktop: kernel32.dll user32.dll"
    "stationq: kernel32.dll user32.dll"
    "sid: kernel32.dll"                     # advapi32 through the runtime's security calls
    "sysplace: kernel32.dll"
    "strerror: kernel32.dll"
    "service: advapi32.dll kernel32.dll"    # the service control manager
    "url: kernel32.dll"                     # binds wininet on first use
    "shareform: kernel32.dll"               # binds mpr for a network drive
    # the languages
    "awk: kernel32.dll"
    # the line editor
    "ed: kernel32.dll"
    "red: kernel32.dll"
    # helpers linked with the runtime
    "blockcat: kernel32.dll"
    "copyin: kernel32.dll"
    "exitwith: kernel32.dll"
    "fatalhook: kernel32.dll"
    "fdprobe: kernel32.dll"
    "fnmatchbench: kernel32.dll"
    "frameprobe: kernel32.dll user32.dll"   # a window program
    "guidrive: gdi32.dll kernel32.dll user32.dll"   # the GUI tests' driver
    "guitarget: comctl32.dll kernel32.dll user32.dll"   # the window the driver's test drives
    "tbconsole: kernel32.dll user32.dll"   # a stand-in console window with a toolbar child
    "keyecho: kernel32.dll"
    "conkeys: kernel32.dll user32.dll"     # scan codes of the keys it writes
    "mathprobe: kernel32.dll"
    "minish: kernel32.dll"
    "crypt: kernel32.dll"
    "premainhook: kernel32.dll"
    "printf_bench: kernel32.dll"
    "proctool: kernel32.dll"   # the registry (file associations) is bound at run time
    "ranmark: kernel32.dll"
    "regexcount: kernel32.dll"
    "renameto: kernel32.dll"
    "showargs: kernel32.dll"
    "showenv: kernel32.dll"
    "showuname: kernel32.dll"
    "sort: kernel32.dll"
    "su_fixture: advapi32.dll kernel32.dll user32.dll"   # su with its logon filled by the test
    "testservice: advapi32.dll kernel32.dll"   # a Windows service
    # plain Win32 tools
    "probe: kernel32.dll user32.dll"        # probes message boxes
    "rawcmd: kernel32.dll"
    "rawloop: kernel32.dll"
    "wl: kernel32.dll"
)

imports_of() {   # exe: its imported libraries, lower case, sorted, on one line
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ' |
        sed 's/ $//'
}

declare -A want
for row in "${allowed[@]}"; do
    want[${row%%:*}]=${row#*: }
done

# Every program of the table is built (an empty bin would pass otherwise).
for name in "${!want[@]}"; do
    check "$name built" "$([ -f "$ZQV_BIN/$name.exe" ] || [ -f "$ZQV_TOOLS/$name.exe" ] && echo yes)" yes
done

for exe in "$ZQV_BIN"/*.exe "$ZQV_TOOLS"/*.exe; do
    name=$(basename "$exe" .exe)
    case $name in test_*) continue ;; esac   # test programs link what they test
    check "$name imports" "$(imports_of "$exe")" "${want[$name]:-(not in the table)}"
done
check_summary
