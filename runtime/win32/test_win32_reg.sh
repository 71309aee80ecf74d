#!/usr/bin/env bash
# A REG_EXPAND_SZ value stored by `wine reg add` reads back expanded.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
key='HKCU\Software\ZqvTest\wine'
wine reg add "$key" /v Expand /t REG_EXPAND_SZ /d '%SystemRoot%\x' /f >/dev/null 2>&1
wine "$ZQV_BIN/wl.exe" -s status "$ZQV_BIN/test_win32.exe" regexpand >out.txt 2>err.txt
wine reg delete "$key" /f >/dev/null 2>&1
tr -d '\r' <out.txt
if [ "$(cat status 2>/dev/null)" = 0x00000000 ] && tr -d '\r' <out.txt | tail -n 1 | grep -q ', 0 failed$'; then
    echo "1 passed, 0 failed"
    exit 0
fi
cat err.txt
echo "0 passed, 1 failed"
exit 1
