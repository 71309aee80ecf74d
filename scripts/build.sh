#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ ! -f "$ZQV_BUILD/CMakeCache.txt" ]; then
    cmake -S "$ZQV_ROOT" -B "$ZQV_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ZQV_ROOT/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$ZQV_BUILD" -j "$(nproc)" -- --no-print-directory
