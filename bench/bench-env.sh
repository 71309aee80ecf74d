# Sourced first by every benchmark (source "$(dirname "$0")/bench-env.sh"),
# with the script's own arguments still in place.  Run as root, it runs the
# script again as the test user zqvtest: Wine refuses a prefix of another
# user, and the build belongs to zqvtest.  Then: the Wine settings, an
# up-to-date build, the prefix, a persistent Wine server, and a scratch
# directory $work, removed with the server on exit.  $bench_data is the
# directory that keeps generated inputs between runs.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "$(id -u)" = 0 ]; then
    id zqvtest >/dev/null 2>&1 || useradd --create-home --shell /bin/bash zqvtest
    mkdir -p "$ROOT/build"
    # Wine prefixes stay with their owners.
    chown zqvtest: "$ROOT/build"
    find "$ROOT/build" -mindepth 1 -maxdepth 1 ! -name 'wineprefix-*' -exec chown -R zqvtest: {} +
    exec runuser -u zqvtest -- env HOME="$ROOT/build/home" bash "$0" "$@"
fi
source "$ROOT/scripts/wine-env.sh"
mkdir -p "$HOME"
bash "$ROOT/scripts/build.sh" >/dev/null
bash "$ROOT/scripts/wine-prefix.sh"
bench_data=${BENCH_DIR:-$ZQV_BUILD/bench}
mkdir -p "$bench_data"
work=$(mktemp -d "$ZQV_BUILD/bench.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# Each Wine process then connects to this server instead of starting one.
setsid wineserver -p </dev/null >/dev/null 2>&1 &
wine "$ZQV_BUILD/tools/exitwith.exe" >/dev/null 2>&1 || true
