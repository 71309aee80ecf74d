#!/usr/bin/env bash
# Batch files and the default interpreter under a Windows 95 version
# setting: Wine reports the version per executable name, so the spawn test
# runs under a name of its own.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
cp "$ZQV_BIN/test_spawn.exe" spawn95.exe
key='HKCU\Software\Wine\AppDefaults\spawn95.exe'
wine reg add "$key" /v Version /d win95 /f >/dev/null 2>&1
wine "$ZQV_BIN/wl.exe" -s status spawn95.exe win95 >out.txt 2>err.txt
wine reg delete "$key" /f >/dev/null 2>&1
tr -d '\r' <out.txt
status=$(cat status 2>/dev/null || echo missing)
if [ "$status" = 0x00000000 ] && tail -n 1 out.txt | tr -d '\r' | grep -q ', 0 failed$'; then
    echo "1 passed, 0 failed"
    exit 0
fi
cat err.txt
echo "0 passed, 1 failed"
exit 1
