# Sourced by script tests that run one unit-test program through wl.exe and
# pass on its own verdict: exit code 0 and a closing line with no failures.
unit_run() {   # program args...: out.txt, err.txt, status
    wine "$ZQV_TOOLS/wl.exe" -s status "$@" >out.txt 2>err.txt
}
unit_verdict() {   # judges the last unit_run as one case
    tr -d '\r' <out.txt
    if [ "$(cat status 2>/dev/null)" = 0x00000000 ] && tr -d '\r' <out.txt | tail -n 1 | grep -q ', 0 failed$'; then
        echo "1 passed, 0 failed"
        return 0
    fi
    cat err.txt
    echo "0 passed, 1 failed"
    return 1
}

# Wine reports the Windows version per executable name: a program runs as
# on Windows 95 under a name of its own that has the AppDefaults setting.
win95_program() {   # test program, name: ./name.exe, a copy of the program, set to win95
    cp "$ZQV_TESTS/$1.exe" "$2.exe"
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$2.exe" /v Version /d win95 /f >/dev/null 2>&1
}
win95_forget() {   # name: the setting of name.exe removed
    wine reg delete "HKCU\\Software\\Wine\\AppDefaults\\$1.exe" /f >/dev/null 2>&1
}
win95_unit_test() {   # program name args...: the program run as name.exe on win95, judged
    local name=$2
    win95_program "$1" "$name"
    shift 2
    unit_run "$name.exe" "$@"
    win95_forget "$name"
    unit_verdict
}
