#!/usr/bin/env bash
# The whole test suite, from a fresh Debian machine: installs what is missing,
# builds, creates the Wine prefix and runs every test through CTest.
# As root it runs the build and the tests as the unprivileged user zqvtest:
# under Wine, root ignores the read-only attribute.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${1:-}" != "--inner" ]; then
    bash "$ROOT/scripts/setup.sh"
    if [ "$(id -u)" = 0 ]; then
        id zqvtest >/dev/null 2>&1 || useradd --create-home --shell /bin/bash zqvtest 2>/dev/null || id zqvtest >/dev/null
        # A checkout the test user cannot reach (under /root, say) is copied
        # to a place it can, and the suite runs there.
        if ! runuser -u zqvtest -- test -r "$ROOT/CMakeLists.txt" -a -x "$ROOT/scripts"; then
            copy=/tmp/zqv-suite-$(id -u zqvtest)
            rm -rf "$copy"
            mkdir -p "$copy"
            tar -C "$ROOT" --exclude=./build -cf - . | tar -C "$copy" -xf -
            chown -R zqvtest: "$copy"
            ROOT=$copy
        fi
        mkdir -p "$ROOT/build"
        # The build tree becomes the test user's; Wine prefixes stay with
        # their owners (Wine refuses a prefix that is not the user's own).
        chown zqvtest: "$ROOT/build"
        find "$ROOT/build" -mindepth 1 -maxdepth 1 ! -name 'wineprefix-*' -exec chown -R zqvtest: {} +
        exec runuser -u zqvtest -- env HOME="$ROOT/build/home" bash "$ROOT/scripts/test.sh" --inner "$@"
    fi
else
    shift
fi
source "$ROOT/scripts/wine-env.sh"
mkdir -p "$ZQV_BUILD" "${HOME:-$ZQV_BUILD/home}"
bash "$ROOT/scripts/build.sh"
bash "$ROOT/scripts/wine-prefix.sh"
# A persistent server for the whole run: each test process then connects
# to it instead of starting (and waiting for) one of its own.
setsid wineserver -p </dev/null >/dev/null 2>&1 &
wine "$ZQV_BUILD/tools/exitwith.exe" >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$ZQV_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
