#!/usr/bin/env bash
# The system paths under a Windows 95 version setting: Wine reports the
# version per executable name, so the path test runs under a name of its own.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
source "$ZQV_SRC/tests/support/unit-run.sh"
win95_unit_test test_path path95 win95
