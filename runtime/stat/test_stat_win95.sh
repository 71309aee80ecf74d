#!/usr/bin/env bash
# File status under a Windows 95 version setting: Wine reports the version
# per executable name, so the stat test runs under a name of its own.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/unit-run.sh"
win95_unit_test test_stat stat95 win95
