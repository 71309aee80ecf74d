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
# The Wine server holds the host's open files behind every handle and mapped
# image of all Windows processes of the prefix, some twenty a process: a
# session's usual soft limit of 1024 stops the start of processes at about
# fifty live children ("Too many open files", status 0xC000011F) where
# Windows has no such limit.  The server takes the limit of the process that
# starts it, so it is raised to the hard limit here, before any Wine runs.
ulimit -Sn "$(ulimit -Hn)" 2>/dev/null || true
