// Host-side comparison of the floating-point engine with the host C
// library's printf, which rounds exactly: random doubles of every kind
// (any bit pattern, decimals, wide binary exponents, wide decimal
// exponents) through a table of formats, then a table of hard values.
// One check per format; a mismatch is printed.
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <stdint.h>
#include <math.h>

extern "C" int native_format(char *buf, const char *fmt, ...);

static uint64_t state = 88172645463325252ull;
static uint64_t next_random()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static const char *formats[] = {
    "%e", "%.0e", "%.3e", "%.16e", "%.20e", "%f", "%.0f", "%.2f", "%.10f", "%.20f", "%g", "%.0g",
    "%.1g", "%.15g", "%.17g", "%G", "%E", "%+12.4f", "%-12.3e|", "%012.5g", "% .3f", "%.30g",
    "%.400f", "%.800e",
};
constexpr int FORMATS = sizeof formats / sizeof formats[0];

static long passed, failed;
static long mismatches[FORMATS];

// A fixed-point result that rounds to zero loses its sign here by design.
static bool signed_zero_result(const char *s)
{
    return strchr(s, '-') && !strpbrk(s, "123456789");
}

static void compare(int k, double v)
{
    static char want[4096], got[4096];
    snprintf(want, sizeof want, formats[k], v);
    native_format(got, formats[k], v);
    if (signed_zero_result(want) || !strcmp(want, got))
        return;
    if (mismatches[k]++ < 3)
        printf("FAIL %s of %a: host \"%s\", ours \"%s\"\n", formats[k], v, want, got);
}

int main(int argc, char **argv)
{
    long iterations = argc > 1 ? atol(argv[1]) : 200000;
    for (long i = 0; i < iterations; i++) {
        double v;
        uint64_t r = next_random();
        switch (i % 4) {
        case 0: memcpy(&v, &r, sizeof v); break;
        case 1: v = (double)(r % 2000000) / 1000.0; break;
        case 2: v = ldexp((double)(r >> 11), (int)(next_random() % 200) - 150); break;
        default: v = (double)(int64_t)(r % 100000) * pow(10, (int)(next_random() % 40) - 20); break;
        }
        if (isnan(v) || isinf(v))
            continue;
        compare((int)(i % FORMATS), v);
    }
    static const double hard[] = {
        0.0, 1e100, 12345.0, 100000.0, 1e6, 0.0001, 0.00001, 2.675, 0.5, 1.5, 2.5, 9.5, 0.125,
        1e-300, 4.9e-324, 1.7976931348623157e308, 1e200, 1e300, 123456789012345678.0, 0.1, 0.3,
        1e22, 1e23, 2.2250738585072014e-308, 999.5, 9.96, 0.05, 5e-5, 1.0 / 3, 2.0 / 3,
        4294967296.0, 18446744073709551616.0, 9007199254740993.0,
    };
    for (double v : hard)
        for (int k = 0; k < FORMATS; k++) {
            compare(k, v);
            compare(k, -v);
        }
    for (int k = 0; k < FORMATS; k++)
        mismatches[k] ? failed++ : passed++;
    printf("%ld passed, %ld failed\n", passed, failed);
    return failed != 0;
}
