#!/usr/bin/env bash
# The kept fuzz inputs, replayed through the native sanitizer build.
exec bash "$ZQV_SRC/scripts/fuzz.sh" --replay
