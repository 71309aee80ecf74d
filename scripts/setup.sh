#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    updated=0
else
    updated=1
fi

# unixODBC and the 32-bit SQLite ODBC driver (which reads its data sources
# through libodbcinst): Wine's odbc32 hands its calls to the host's driver
# manager, which sqlrun's tests run against.  gawk and original-awk are the
# oracles of the awk tests, and mawk a peer of its benchmark; mksh and dash
# those of the shell tests and the shell benchmarks' peers.  clang with
# libFuzzer and the sanitizers, and zlib, for the native fuzz build of the
# pure modules (scripts/fuzz.sh; the suite replays its inputs).
for p in g++-mingw-w64-i686 wine wine32:i386 cmake tmux xvfb xauth ed gzip ncompress coreutils diffutils hyperfine \
         clang libclang-rt-dev zlib1g-dev unixodbc libodbc2:i386 libodbcinst2:i386 libsqliteodbc:i386 \
         gawk mawk original-awk mksh dash; do
    have "$p" || need+=("$p")
done

if [ ${#need[@]} -gt 0 ] || [ "$updated" = 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The MinGW compilers come in a win32-threads and a posix-threads flavour;
# either works for a freestanding build, so nothing is switched here.
