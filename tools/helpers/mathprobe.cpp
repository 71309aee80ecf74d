// Test helper: "mathprobe fn x [y]" calls a math function with the default
// matherr and prints the result's bits in hex and errno, e.g. "4000000000000000 -4".
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Probe {
    const char *name;
    double (*fn)(double, double);
};

static double p_sqrt(double a, double) { return sqrt(a); }
static double p_exp(double a, double) { return exp(a); }
static double p_log(double a, double) { return log(a); }
static double p_pow(double a, double b) { return pow(a, b); }
static double p_sin(double a, double) { return sin(a); }
static double p_cos(double a, double) { return cos(a); }
static double p_atan2(double a, double b) { return atan2(a, b); }

static const Probe probes[] = {
    {"sqrt", p_sqrt}, {"exp", p_exp}, {"log", p_log}, {"pow", p_pow},
    {"sin", p_sin}, {"cos", p_cos}, {"atan2", p_atan2},
};

int main(int argc, char **argv, char **)
{
    if (argc < 3)
        return 2;
    for (const Probe &p : probes) {
        if (strcmp(p.name, argv[1]) != 0)
            continue;
        errno = 0;
        double r = p.fn(strtod(argv[2], nullptr), argc > 3 ? strtod(argv[3], nullptr) : 0);
        uint64_t b;
        memcpy(&b, &r, sizeof b);
        char line[40];
        int n = 0;
        for (int shift = 60; shift >= 0; shift -= 4)
            line[n++] = "0123456789abcdef"[(b >> shift) & 15];
        line[n++] = ' ';
        int e = errno;
        if (e < 0)
            line[n++] = '-', e = -e;
        char d[12];
        int k = 0;
        do
            d[k++] = (char)('0' + e % 10);
        while ((e /= 10));
        while (k)
            line[n++] = d[--k];
        line[n++] = '\n';
        write(1, line, (size_t)n);
        return 0;
    }
    return 2;
}
