# Sourced by the administration tests that need windows: an Xvfb of the
# test's own on a display number it picks itself (-displayfd), and a Wine
# server of the test's own (tests/support/private-prefix.sh), both stopped
# when the script ends.  DISPLAY is exported.
source "$ZQV_SRC/tests/support/private-prefix.sh"

start_display_and_prefix() {
    rm -f display
    Xvfb -displayfd 3 -nolisten tcp 3>display >/dev/null 2>&1 &
    wa_xvfb=$!
    trap 'kill $wa_xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1' EXIT
    local _
    for _ in $(seq 1 300); do
        [ -s display ] && break
        sleep 0.1
    done
    if [ ! -s display ]; then
        echo "FAIL: Xvfb did not start"
        echo "0 passed, 1 failed"
        exit 1
    fi
    export DISPLAY=:$(tr -d '\n' <display)
    private_wine_prefix
}
