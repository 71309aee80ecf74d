# Sourced by the account tests: a Wine prefix and server of the test's own
# in which system32's netapi32.dll is the test network library (build
# tools/fakenet), chosen over Wine's by a DLL override.  The programs load
# the library from the system directory by full path, so it has to stand
# there; everything else of the prefix links to the suite's prefix.
fakenet_prefix() {
    local shared=$WINEPREFIX entry
    export WINEPREFIX=$PWD/prefix
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c/windows/system32"
    cp "$shared"/*.reg "$shared/.update-timestamp" "$WINEPREFIX/"
    for entry in "$shared"/drive_c/*; do
        [ "${entry##*/}" = windows ] || ln -s "$entry" "$WINEPREFIX/drive_c/"
    done
    for entry in "$shared"/drive_c/windows/*; do
        [ "${entry##*/}" = system32 ] || ln -s "$entry" "$WINEPREFIX/drive_c/windows/"
    done
    for entry in "$shared"/drive_c/windows/system32/*; do
        [ "${entry##*/}" = netapi32.dll ] || ln -s "$entry" "$WINEPREFIX/drive_c/windows/system32/"
    done
    cp "$ZQV_TOOLS/fakenet/netapi32.dll" "$WINEPREFIX/drive_c/windows/system32/"
    ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
    ln -s / "$WINEPREFIX/dosdevices/z:"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}netapi32=n"
    # Detached, so that CTest does not wait on a server holding its output.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    wine "$ZQV_TOOLS/exitwith.exe" </dev/null >/dev/null 2>&1 || true
    export ZQV_NETAPI_STORE=$PWD/accounts.txt
}

# Stops the test's own server (the suite's keeps running).
fakenet_prefix_end() {
    wineserver -k >/dev/null 2>&1 || true
}
