// ecvt, fcvt and gcvt over the exact digit generator.  The first two share
// one static buffer of 306 digit positions and a NUL.
#include <rt/format.h>
#include <locale.h>
#include <string.h>

static char cvt_buffer[ECVT_BUFFER];

extern "C" char *ecvt(double value, int digits, int *decimal_point, int *negative)
{
    if (digits < 1)
        digits = 1;
    float_digits(value, digits, 0, cvt_buffer, ECVT_BUFFER, decimal_point, negative);
    return cvt_buffer;
}

extern "C" char *fcvt(double value, int decimals, int *decimal_point, int *negative)
{
    if (decimals < 0)
        decimals = 0;
    int n = float_digits(value, decimals, 1, cvt_buffer, ECVT_BUFFER, decimal_point, negative);
    if (n == 0) {
        // Rounds to nothing: no sign, the point just after the asked decimals.
        *negative = 0;
        *decimal_point = -decimals;
    }
    return cvt_buffer;
}

// %g-like text of `digits` significant digits; trailing zeros after the
// point are dropped; exponents get two to four digits.
extern "C" char *gcvt(double value, int digits, char *buffer)
{
    char *out = buffer;
    int neg, dp;
    int cls = float_class(value, &neg);
    if (cls != FLOAT_FINITE) {
        if (neg)
            *out++ = '-';
        strcpy(out, cls == FLOAT_INFINITE ? "Inf" : "NaN");
        return buffer;
    }
    if (digits < 1)
        digits = 1;
    if (digits > 17)
        digits = 17;
    char d[20];
    int n = float_digits(value, digits, 0, d, sizeof d, &dp, &neg);
    while (n > 1 && d[n - 1] == '0')
        n--;
    const char *point = localeconv()->decimal_point;
    if (neg)
        *out++ = '-';
    int exp10 = dp - 1;
    if (value != 0 && (exp10 < -4 || exp10 >= digits)) {
        *out++ = d[0];
        if (n > 1) {
            for (const char *p = point; *p; p++)
                *out++ = *p;
            for (int i = 1; i < n; i++)
                *out++ = d[i];
        }
        *out++ = 'e';
        *out++ = exp10 < 0 ? '-' : '+';
        int e = exp10 < 0 ? -exp10 : exp10;
        char ed[4];
        int en = 0;
        do
            ed[en++] = (char)('0' + e % 10);
        while ((e /= 10) && en < 4);
        if (en < 2)
            ed[en++] = '0';
        while (en)
            *out++ = ed[--en];
    } else if (dp <= 0) {
        *out++ = '0';
        for (const char *p = point; *p; p++)
            *out++ = *p;
        for (int i = dp; i < 0; i++)
            *out++ = '0';
        for (int i = 0; i < n; i++)
            *out++ = d[i];
    } else {
        for (int i = 0; i < dp; i++)
            *out++ = i < n ? d[i] : '0';
        if (n > dp) {
            for (const char *p = point; *p; p++)
                *out++ = *p;
            for (int i = dp; i < n; i++)
                *out++ = d[i];
        }
    }
    *out = 0;
    return buffer;
}
