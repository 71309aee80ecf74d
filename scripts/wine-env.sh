# Sourced by the scripts: where the build and the Wine prefix live, and the
# Wine settings every run uses.
ZQV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZQV_BUILD=${ZQV_BUILD:-$ZQV_ROOT/build}
# One prefix per user: Wine refuses a prefix or server directory of another user.
export WINEPREFIX=${WINEPREFIX:-$ZQV_BUILD/wineprefix-$(id -un)}
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop integration.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
