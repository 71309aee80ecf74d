// The double-precision functions on the x87 unit.  Each transcendental is
// computed in 64-bit extended precision with careful argument reduction and
// rounded to double once; errors go through math_error.
#include "x87.h"
#include <errno.h>
#include <float.h>
#include <rt/math.h>

using namespace x87;

namespace {

constexpr uint64_t SIGN_BIT = 0x8000000000000000ull;
constexpr uint64_t FRACTION_BITS = 0x000fffffffffffffull;

// ln 2 and pi/2 split so that k times the high part is exact for the k that occur.
constexpr long double LN2_HI = 0xb17217f700000000p-64L;
constexpr long double LN2_LO = 0xd1cf79abc9e3b398p-96L;
constexpr long double PIO2_1 = 0xc90fdaa200000000p-63L;
constexpr long double PIO2_2 = 0x85a308d300000000p-97L;
constexpr long double PIO2_3 = 0x98cc51701b839a25p-132L;
constexpr long double TWO_OVER_PI = 0xa2f9836e4e441529p-64L;

// Arguments beyond this lose all meaning for sin and cos.
constexpr double TLOSS_LIMIT = 3.14159e8;

bool is_nan(double x) { return x != x; }
bool is_inf(double x) { return (bits(x) & ~SIGN_BIT) == 0x7ff0000000000000ull; }

// 2^t for any t in the extended range: whole part by scaling, fraction by f2xm1.
long double exp2_any(long double t)
{
    long double n = round_int(t);
    return scale(exp2m1(t - n) + 1.0L, n);
}

MATH_CORE long double exp_core(long double x, long double)
{
    long double k = round_int(x * log2e());
    long double r = (x - k * LN2_HI) - k * LN2_LO;
    return scale(exp2m1(r * log2e()) + 1.0L, k);
}

MATH_CORE long double log_core(long double x, long double)
{
    return ylog2x(x, ln2());
}

// x^n for a whole n >= 0 by repeated squaring; exact whenever x^n fits.
long double power_whole(long double x, uint32_t n)
{
    long double r = 1.0L;
    while (n) {
        if (n & 1)
            r *= x;
        n >>= 1;
        if (n)
            x *= x;
    }
    return r;
}

MATH_CORE long double pow_whole_core(long double x, long double n)
{
    return power_whole(x, (uint32_t)(long long)n);
}

MATH_CORE long double pow_core(long double x, long double y)
{
    return exp2_any(y * ylog2x(x, 1.0L));
}

MATH_CORE long double sin_core(long double x, long double quadrant_shift)
{
    long double k = round_int(x * TWO_OVER_PI);
    long double r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    int q = ((int)(long long)k + (int)quadrant_shift) & 3;
    switch (q) {
    case 0: return sin_reduced(r);
    case 1: return cos_reduced(r);
    case 2: return -sin_reduced(r);
    default: return -cos_reduced(r);
    }
}

MATH_CORE long double atan2_core(long double y, long double x)
{
    return atan_yx(y, x);
}

MATH_CORE long double sqrt_core(long double x, long double)
{
    long double r;
    __asm__("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

} // namespace

extern "C" double sqrt(double x)
{
    if (x == 0 || is_nan(x))
        return x;
    if (x < 0)
        return math_error(DOMAIN, "sqrt", x, x, 0.0);
    // A square root rounded to 64 bits and then to 53 can differ from the
    // correctly rounded one; with 53-bit precision fsqrt rounds once.
    unsigned short cw = get_cw();
    set_cw((unsigned short)((cw & ~PC_MASK) | PC_53));
    volatile double d = (double)sqrt_core(x, 0);
    set_cw(cw);
    return d;
}

extern "C" double exp(double x)
{
    if (is_nan(x))
        return x;
    if (x < -746.0)
        return x == -__builtin_huge_val() ? 0.0 : math_error(UNDERFLOW, "exp", x, x, 0.0);
    if (x > 710.0)
        return math_error(OVERFLOW, "exp", x, x, DBL_MAX);
    double r = extended(exp_core, x, 0);
    if (is_inf(r))
        return math_error(OVERFLOW, "exp", x, x, DBL_MAX);
    if (r == 0)
        return math_error(UNDERFLOW, "exp", x, x, 0.0);
    return r;
}

extern "C" double log(double x)
{
    if (is_nan(x))
        return x;
    if (x == 0)
        return math_error(SING, "log", x, x, -DBL_MAX);
    if (x < 0)
        return math_error(DOMAIN, "log", x, x, -DBL_MAX);
    if (is_inf(x))
        return x;
    return extended(log_core, x, 0);
}

extern "C" double pow(double x, double y)
{
    if (y == 0)
        return 1.0;
    bool whole = floor(y) == y;
    bool odd = whole && fabs(y) < 9007199254740992.0 && fmod(y, 2.0) != 0;
    if (x == 0) {
        if (y < 0 || is_nan(y))
            return math_error(DOMAIN, "pow", x, y, 0.0);
        return odd ? x : 0.0;
    }
    if (is_nan(x) || is_nan(y))
        return x + y;
    if (is_inf(y)) {
        if (fabs(x) == 1)
            return 1.0;
        return (fabs(x) > 1) == (y > 0) ? __builtin_huge_val() : 0.0;
    }
    if (is_inf(x)) {
        double r = y > 0 ? __builtin_huge_val() : 0.0;
        return x < 0 && odd ? -r : r;
    }
    if (x < 0 && !whole)
        return math_error(DOMAIN, "pow", x, y, 0.0);
    // Odd whole y keeps the sign of a negative x; beyond 2^53 every double is even.
    bool negative = x < 0 && odd;
    double ax = fabs(x);
    double r;
    if (whole && fabs(y) <= 2048) {
        double n = fabs(y);
        unsigned short cw = get_cw();
        set_cw((unsigned short)((cw & ~PC_MASK) | PC_64));
        volatile long double p = pow_whole_core(ax, n);
        volatile double pd = (double)p;
        bool exact = (long double)pd == p;
        if (y > 0) {
            set_cw(cw);
            r = pd;
        } else if (exact) {
            // One rounding: the division done in double precision.
            set_cw((unsigned short)((cw & ~PC_MASK) | PC_53));
            volatile double q = 1.0 / pd;
            set_cw(cw);
            r = q;
        } else {
            volatile double q = (double)(1.0L / p);
            set_cw(cw);
            r = q;
        }
    } else {
        r = extended(pow_core, ax, y);
    }
    return negative ? -r : r;
}

extern "C" double sin(double x)
{
    if (is_nan(x))
        return x;
    if (fabs(x) > TLOSS_LIMIT)
        return math_error(TLOSS, "sin", x, x, 0.0);
    return extended(sin_core, x, 0);
}

extern "C" double cos(double x)
{
    if (is_nan(x))
        return x;
    if (fabs(x) + 1.5707963267948966 > TLOSS_LIMIT)
        return math_error(TLOSS, "cos", x, x, 0.0);
    return extended(sin_core, x, 1);
}

extern "C" double atan(double x)
{
    if (is_nan(x))
        return x;
    return extended(atan2_core, x, 1.0L);
}

extern "C" double atan2(double y, double x)
{
    if (is_nan(x) || is_nan(y))
        return x + y;
    if (x == 0 && y == 0)
        return math_error(DOMAIN, "atan2", y, x, 0.0);
    return extended(atan2_core, y, x);
}

extern "C" double fmod(double x, double y)
{
    if (y == 0) {
        errno = EDOM;
        return y;
    }
    if (is_nan(x) || is_nan(y) || is_inf(x))
        return (x - x) / (x - x);
    if (is_inf(y))
        return x;
    // The partial remainders are exact, so the result is too.
    volatile double r = (double)remainder_trunc(x, y);
    return r;
}

extern "C" double ldexp(double x, int n)
{
    if (x == 0 || is_nan(x) || is_inf(x))
        return x;
    volatile double r = (double)scale(x, (long double)n);
    if (r == 0 || is_inf(r))
        errno = ERANGE;
    return r;
}

extern "C" double frexp(double x, int *e)
{
    int adjust = 0;
    uint64_t b = bits(x);
    int biased = (int)((b >> 52) & 0x7ff);
    if (x == 0 || biased == 0x7ff) {
        *e = 0;
        return x;
    }
    if (biased == 0) {
        // Subnormal: make it normal first.
        b = bits(x * 18014398509481984.0);   // 2^54
        biased = (int)((b >> 52) & 0x7ff);
        adjust = -54;
    }
    *e = biased - 1022 + adjust;
    return from_bits((b & ~(0x7ffull << 52)) | (1022ull << 52));
}

extern "C" double modf(double x, double *ip)
{
    uint64_t b = bits(x);
    int e = (int)((b >> 52) & 0x7ff) - 1023;
    if (e < 0) {
        *ip = from_bits(b & SIGN_BIT);
        return x;
    }
    if (e >= 52) {
        *ip = x;
        if (is_nan(x))
            return x;
        return from_bits(b & SIGN_BIT);
    }
    uint64_t whole = b & ~(FRACTION_BITS >> e);
    *ip = from_bits(whole);
    if (whole == b)
        return from_bits(b & SIGN_BIT);
    return x - *ip;
}

extern "C" double floor(double x)
{
    double ip;
    double frac = modf(x, &ip);
    return x < 0 && frac != 0 ? ip - 1.0 : ip;
}

extern "C" double ceil(double x)
{
    double ip;
    double frac = modf(x, &ip);
    return x > 0 && frac != 0 ? ip + 1.0 : ip;
}

extern "C" double fabs(double x)
{
    return from_bits(bits(x) & ~SIGN_BIT);
}
