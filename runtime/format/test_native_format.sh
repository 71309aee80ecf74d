#!/usr/bin/env bash
# Builds the floating-point engine natively with the host compiler (it is
# pure computation) and compares it with the host C library's printf.
set -euo pipefail
src=$ZQV_SRC/runtime/format
flags=(-O2 -std=c++17 -ffreestanding -fno-exceptions -fno-rtti -nostdinc
       -isystem "$ZQV_SRC/runtime/include" -DFORMAT_FLOATS)
for f in "$src/test_native_sink.cpp" "$src/vfprintf.cpp" "$src/float_digits.cpp"; do
    g++ "${flags[@]}" -c "$f" -o "$(basename "$f" .cpp).o"
done
g++ -O2 "$src/test_native_format.cpp" test_native_sink.o vfprintf.o float_digits.o -o native_format -lm
./native_format 300000
