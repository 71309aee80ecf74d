#!/usr/bin/env bash
# A REG_EXPAND_SZ value stored by `wine reg add` reads back expanded.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/unit-run.sh"
key='HKCU\Software\ZqvTest\wine'
wine reg add "$key" /v Expand /t REG_EXPAND_SZ /d '%SystemRoot%\x' /f >/dev/null 2>&1
unit_run "$ZQV_TESTS/test_win32.exe" regexpand
wine reg delete "$key" /f >/dev/null 2>&1
unit_verdict
