# Sourced by script tests that need a Wine server of their own: a prefix in
# the test's scratch directory with its own registry files, sharing drive_c
# with the suite's prefix.  A console program that touches windows without a
# display makes Wine create a display-less desktop on its server, and while
# that desktop lives no program of the same server can create a window, even
# with a display: tests that need windows, or that make such programs, run on
# a server of their own.
private_wine_prefix() {
    local shared=$WINEPREFIX
    export WINEPREFIX=$PWD/prefix
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX/dosdevices"
    cp "$shared"/*.reg "$shared/.update-timestamp" "$WINEPREFIX/"
    ln -s "$shared/drive_c" "$WINEPREFIX/drive_c"
    ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
    ln -s / "$WINEPREFIX/dosdevices/z:"
    # Detached, so that CTest does not wait on a server holding its output;
    # the first program runs with its output elsewhere too, in case it won
    # the race and started a server of its own.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    wine "$ZQV_TOOLS/exitwith.exe" </dev/null >/dev/null 2>&1 || true
}
