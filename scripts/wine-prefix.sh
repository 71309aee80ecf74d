#!/usr/bin/env bash
# Creates the Wine prefix once: no crash debugger (a crash ends the process
# with its exception code), no Mono/Gecko prompts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ ! -f "$WINEPREFIX/.zqv-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # Wine's unhandled-exception filter always tries the AeDebug debugger (and,
    # with Auto 0, first asks in a message box).  A debugger that cannot be
    # started makes the filter return at once, so the process ends with its
    # exception code, as it does on Windows without a debugger.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'zqv-no-debugger.exe' /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.zqv-ready"
fi
