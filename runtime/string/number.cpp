// strtol, strtoul and the small integer helpers.
#include <stdlib.h>
#include <errno.h>
#include <limits.h>
#include <ctype.h>

// Digit values 0-9 and a-z (either case) 10-35; 99 for any other byte.
static int digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Reads the optional sign and the base prefix; returns the first digit's place.
static const char *number_start(const char *s, int *base, bool *negative, bool space_class)
{
    const unsigned char *p = (const unsigned char *)s;
    if (space_class)
        while (ctype_table[*p + 1] & CT_SPACE)
            p++;
    else
        while (*p == ' ' || (*p >= 9 && *p <= 13))
            p++;
    *negative = false;
    if (*p == '+' || *p == '-')
        *negative = *p++ == '-';
    if (*base == 0 || *base == 1) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            *base = 16;
            p += 2;
        } else if (p[0] == '0') {
            *base = 8;
            p++;
        } else {
            *base = 10;
        }
    } else if (*base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
    }
    return (const char *)p;
}

extern "C" long strtol(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, false);
    // Accumulate as a negative number so that LONG_MIN fits.
    long acc = 0;
    long limit = LONG_MIN / base;
    bool overflow = false;
    for (;; p++) {
        int d = digit_value(*p);
        if (d >= base)
            break;
        if (overflow)
            continue;
        if (acc < limit || acc * base < LONG_MIN + d) {
            overflow = true;
            continue;
        }
        acc = acc * base - d;
    }
    if (end)
        *end = (char *)p;
    if (!negative) {
        if (acc == LONG_MIN)
            overflow = true;
        else
            acc = -acc;
    }
    if (overflow) {
        errno = ERANGE;
        return negative ? LONG_MIN : LONG_MAX;
    }
    return acc;
}

extern "C" unsigned long strtoul(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, true);
    unsigned long acc = 0;
    bool overflow = false;
    for (;; p++) {
        int d = digit_value(*p);
        if (d >= base)
            break;
        if (overflow)
            continue;
        if (acc > (ULONG_MAX - (unsigned)d) / (unsigned)base) {
            overflow = true;
            continue;
        }
        acc = acc * base + d;
    }
    if (end)
        *end = (char *)p;
    if (overflow || negative) {
        errno = ERANGE;
        return ULONG_MAX;
    }
    return acc;
}

extern "C" long long strtoll(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, false);
    unsigned long long acc = 0, max = negative ? 1ull << 63 : (1ull << 63) - 1;
    bool overflow = false;
    for (; digit_value(*p) < base; p++) {
        unsigned d = (unsigned)digit_value(*p);
        if (!overflow && acc > (max - d) / (unsigned)base)
            overflow = true;
        if (!overflow)
            acc = acc * base + d;
    }
    if (end)
        *end = (char *)p;
    if (overflow) {
        errno = ERANGE;
        return negative ? LLONG_MIN : LLONG_MAX;
    }
    return negative ? (long long)(0 - acc) : (long long)acc;
}

extern "C" unsigned long long strtoull(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, true);
    unsigned long long acc = 0;
    bool overflow = false;
    for (; digit_value(*p) < base; p++) {
        unsigned d = (unsigned)digit_value(*p);
        if (!overflow && acc > (ULLONG_MAX - d) / (unsigned)base)
            overflow = true;
        if (!overflow)
            acc = acc * base + d;
    }
    if (end)
        *end = (char *)p;
    if (overflow || negative) {
        errno = ERANGE;
        return ULLONG_MAX;
    }
    return acc;
}

extern "C" int atoi(const char *s) { return (int)strtol(s, nullptr, 10); }
extern "C" long atol(const char *s) { return strtol(s, nullptr, 10); }
extern "C" int abs(int v) { return v < 0 ? -v : v; }
extern "C" long labs(long v) { return v < 0 ? -v : v; }

extern "C" div_t div(int a, int b)
{
    div_t r;
    r.quot = a / b;
    r.rem = a % b;
    return r;
}

extern "C" ldiv_t ldiv(long a, long b)
{
    ldiv_t r;
    r.quot = a / b;
    r.rem = a % b;
    return r;
}
