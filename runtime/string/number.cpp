// strtol, strtoul and the small integer helpers.
#include <stdlib.h>
#include <errno.h>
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

// Accumulates the digits at *p as a magnitude of at most max; a step that
// would pass it only counts an overflow, and scanning goes on to the end of
// the digits.  *p is left after them.
template <typename U>
static U accumulate(const unsigned char **p, int base, U max, bool *overflow)
{
    U acc = 0;
    *overflow = false;
    for (int d; (d = digit_value(**p)) < base; (*p)++) {
        if (!*overflow && acc > (max - (unsigned)d) / (unsigned)base)
            *overflow = true;
        if (!*overflow)
            acc = acc * (unsigned)base + (unsigned)d;
    }
    return acc;
}

// A negative number may reach one more than the positive limit, so that the
// most negative value fits.
template <typename T, typename U>
static T signed_number(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative, overflow;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, false);
    const U top = (U)1 << (sizeof(U) * 8 - 1);
    U acc = accumulate<U>(&p, base, negative ? top : top - 1, &overflow);
    if (end)
        *end = (char *)p;
    if (overflow) {
        errno = ERANGE;
        return negative ? (T)(0 - top) : (T)(top - 1);
    }
    return negative ? (T)(0 - acc) : (T)acc;
}

// A "-" makes the result out of range.
template <typename U>
static U unsigned_number(const char *text, char **end, int base)
{
    if (base < 0 || base > 36)
        return 0;
    bool negative, overflow;
    const unsigned char *p = (const unsigned char *)number_start(text, &base, &negative, true);
    U acc = accumulate<U>(&p, base, (U)-1, &overflow);
    if (end)
        *end = (char *)p;
    if (overflow || negative) {
        errno = ERANGE;
        return (U)-1;
    }
    return acc;
}

extern "C" long strtol(const char *text, char **end, int base)
{
    return signed_number<long, unsigned long>(text, end, base);
}

extern "C" unsigned long strtoul(const char *text, char **end, int base)
{
    return unsigned_number<unsigned long>(text, end, base);
}

extern "C" long long strtoll(const char *text, char **end, int base)
{
    return signed_number<long long, unsigned long long>(text, end, base);
}

extern "C" unsigned long long strtoull(const char *text, char **end, int base)
{
    return unsigned_number<unsigned long long>(text, end, base);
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
