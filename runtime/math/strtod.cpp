// strtod, correctly rounded.  Short inputs take one exact double operation;
// the rest start from an extended-precision estimate that is then corrected
// by comparing the decimal value exactly (in big integers) with the
// midpoints between neighbouring doubles.
#include "x87.h"
#include <stdlib.h>
#include <string.h>

using namespace x87;

namespace {

// Digits beyond these cannot move the result (a midpoint between doubles has
// fewer significant decimal digits); the rest only count as "more than zero".
constexpr int MAX_DIGITS = 800;
constexpr int BIG_WORDS = 180;

struct Big {
    int n;
    uint32_t w[BIG_WORDS];
};

void big_mul_add(Big *b, uint32_t m, uint32_t add)
{
    uint64_t carry = add;
    for (int i = 0; i < b->n; i++) {
        uint64_t v = (uint64_t)b->w[i] * m + carry;
        b->w[i] = (uint32_t)v;
        carry = v >> 32;
    }
    if (carry && b->n < BIG_WORDS)
        b->w[b->n++] = (uint32_t)carry;
}

void big_set(Big *b, uint64_t v)
{
    b->n = 0;
    while (v) {
        b->w[b->n++] = (uint32_t)v;
        v >>= 32;
    }
}

void big_mul_pow5(Big *b, int k)
{
    while (k >= 13) {
        big_mul_add(b, 1220703125u, 0);   // 5^13
        k -= 13;
    }
    uint32_t m = 1;
    while (k-- > 0)
        m *= 5;
    if (m > 1)
        big_mul_add(b, m, 0);
}

void big_shift(Big *b, int bits)
{
    if (!b->n || !bits)
        return;
    int words = bits / 32, s = bits % 32;
    if (b->n + words + 1 > BIG_WORDS)
        return;
    b->w[b->n] = 0;
    for (int i = b->n; i >= 0; i--) {
        uint32_t hi = b->w[i] << s;
        uint32_t lo = (s && i > 0) ? b->w[i - 1] >> (32 - s) : 0;
        b->w[i + words] = hi | lo;
    }
    for (int i = 0; i < words; i++)
        b->w[i] = 0;
    b->n += words + 1;
    while (b->n && !b->w[b->n - 1])
        b->n--;
}

int big_cmp(const Big *a, const Big *b)
{
    if (a->n != b->n)
        return a->n < b->n ? -1 : 1;
    for (int i = a->n - 1; i >= 0; i--)
        if (a->w[i] != b->w[i])
            return a->w[i] < b->w[i] ? -1 : 1;
    return 0;
}

// The double with these bits as mant * 2^exp.
void decompose(uint64_t b, uint64_t *mant, int *exp)
{
    int biased = (int)((b >> 52) & 0x7ff);
    uint64_t f = b & 0x000fffffffffffffull;
    if (biased == 0) {
        *mant = f;
        *exp = -1074;
    } else {
        *mant = f | (1ull << 52);
        *exp = biased - 1075;
    }
}

// Compares digits * 10^p with the midpoint between the doubles with bits lo
// and lo + 1.
int compare_midpoint(const Big *digits, int p, uint64_t lo)
{
    uint64_t m1, m2;
    int e1, e2;
    decompose(lo, &m1, &e1);
    decompose(lo + 1, &m2, &e2);
    int e = e1 < e2 ? e1 : e2;
    uint64_t mid = (m1 << (e1 - e)) + (m2 << (e2 - e));   // midpoint = mid * 2^(e-1)
    int q = e - 1;
    Big left = *digits, right;
    big_set(&right, mid);
    if (p >= 0)
        big_mul_pow5(&left, p);
    else
        big_mul_pow5(&right, -p);
    int e2diff = p - q;
    if (e2diff >= 0)
        big_shift(&left, e2diff);
    else
        big_shift(&right, -e2diff);
    return big_cmp(&left, &right);
}

const double exact_tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const long double tens_pow2[] = {1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L, 1e512L, 1e1024L};

MATH_CORE long double estimate_core(long double mant, long double p)
{
    int e = (int)p;
    int a = e < 0 ? -e : e;
    long double scale = 1.0L;
    for (int i = 0; a; i++, a >>= 1)
        if (a & 1)
            scale *= tens_pow2[i];
    return e < 0 ? mant / scale : mant * scale;
}

struct Parsed {
    char digits[MAX_DIGITS];
    int nd;
    int exp10;      // the value is the digits as an integer times 10^exp10
    bool sticky;    // nonzero digits were dropped
};

double convert(const Parsed *in)
{
    int nd = in->nd;
    int p = in->exp10;
    if (nd + p > 310)
        return __builtin_huge_val();
    if (nd + p < -324)
        return 0.0;
    if (nd <= 15 && !in->sticky && p >= -22 && p <= 22) {
        int64_t m = 0;
        for (int i = 0; i < nd; i++)
            m = m * 10 + (in->digits[i] - '0');
        // One correctly rounded operation on exact operands.
        unsigned short cw = get_cw();
        set_cw((unsigned short)((cw & ~PC_MASK) | PC_53));
        volatile double a = (double)m, t = exact_tens[p < 0 ? -p : p];
        volatile double r = p < 0 ? a / t : a * t;
        set_cw(cw);
        return r;
    }
    uint64_t lead = 0;
    int used = nd < 19 ? nd : 19;
    for (int i = 0; i < used; i++)
        lead = lead * 10 + (uint64_t)(in->digits[i] - '0');
    double z = extended(estimate_core, (long double)lead, (long double)(p + nd - used));

    Big digits;
    digits.n = 0;
    for (int i = 0; i < nd;) {
        uint32_t chunk = 0, mul = 1;
        for (int k = 0; k < 9 && i < nd; k++, i++) {
            chunk = chunk * 10 + (uint32_t)(in->digits[i] - '0');
            mul *= 10;
        }
        big_mul_add(&digits, mul, chunk);
    }

    const uint64_t inf_bits = 0x7ff0000000000000ull;
    uint64_t b = bits(z);
    if (b >= inf_bits)
        b = inf_bits - 1;
    for (int guard = 0; guard < 4096; guard++) {
        if (b == inf_bits)
            break;
        int up = compare_midpoint(&digits, p, b);
        if (up > 0) {
            b++;
            continue;
        }
        if (up == 0) {
            if (in->sticky || (b & 1))
                b++;
            break;
        }
        if (b == 0)
            break;
        int down = compare_midpoint(&digits, p, b - 1);
        if (down < 0) {
            b--;
            continue;
        }
        if (down == 0 && !in->sticky && (b & 1))
            b--;
        break;
    }
    return from_bits(b);
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

} // namespace

extern "C" double strtod(const char *s, char **end)
{
    const char *p = s;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    Parsed in;
    in.nd = 0;
    in.exp10 = 0;
    in.sticky = false;
    bool any = false;
    for (; is_digit(*p); p++) {
        any = true;
        if (in.nd == 0 && *p == '0')
            continue;
        if (in.nd < MAX_DIGITS)
            in.digits[in.nd++] = *p;
        else
            in.exp10++, in.sticky |= *p != '0';
    }
    // The POSIX locale's decimal point; the only locale the runtime has.
    if (*p == '.') {
        const char *q = p + 1;
        for (; is_digit(*q); q++) {
            any = true;
            if (in.nd == 0 && *q == '0') {
                in.exp10--;
                continue;
            }
            if (in.nd < MAX_DIGITS)
                in.digits[in.nd++] = *q, in.exp10--;
            else
                in.sticky |= *q != '0';
        }
        if (any)
            p = q;
    }
    if (!any) {
        if (end)
            *end = (char *)s;
        return 0.0;
    }
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        bool eneg = false;
        if (*q == '+' || *q == '-')
            eneg = *q++ == '-';
        if (is_digit(*q)) {
            int e = 0;
            for (; is_digit(*q); q++)
                if (e < 100000)
                    e = e * 10 + (*q - '0');
            in.exp10 += eneg ? -e : e;
            p = q;
        }
    }
    if (end)
        *end = (char *)p;
    while (in.nd > 0 && in.digits[in.nd - 1] == '0')
        in.nd--, in.exp10++;
    double r = in.nd ? convert(&in) : 0.0;
    return negative ? -r : r;
}
