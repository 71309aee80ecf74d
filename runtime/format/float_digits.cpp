// Exact decimal digits of a double.  A finite double is mant * 2^exp2 with
// a 53-bit integer mant, so its decimal expansion is finite: the integer
// part is converted by repeated division by 10^9 of a big integer, the
// fraction F / 2^k by repeated multiplication by 10^9, and the digits are
// rounded at the requested place by the digit after it and whether anything
// non-zero follows (ties to even).  Pure integer arithmetic: no FPU rounding
// and no host library, so the results are the same on every build.
#include <rt/format.h>
#include <stdint.h>
#include <string.h>

namespace {

// 2^1024 needs 33 limbs and a fraction of 2^-1074 needs 34; one spare limb
// takes the carry of a multiplication and one the 64-bit read above it.
constexpr int LIMBS = 38;
constexpr uint32_t CHUNK = 1000000000u;   // 10^9: nine digits per step

// The most digits a double's exact expansion can have: 309 integer digits,
// or up to 767 significant fraction digits for the smallest subnormals.
constexpr int MAX_EXACT = 800;

struct Decomposed {
    uint64_t mant;
    int exp2;
};

inline uint64_t double_bits(double v)
{
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

Decomposed decompose(uint64_t bits)
{
    uint64_t frac = bits & ((1ull << 52) - 1);
    int e = (int)((bits >> 52) & 0x7FF);
    if (e == 0)
        return { frac, -1074 };
    return { frac | (1ull << 52), e - 1075 };
}

// Divides the 64-bit value hi:lo (hi < d) by d; the quotient fits 32 bits.
inline uint32_t div_64_32(uint32_t hi, uint32_t lo, uint32_t d, uint32_t *rem)
{
#if defined(__i386__) || defined(__x86_64__)
    uint32_t q, r;
    asm("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
    *rem = r;
    return q;
#else
    uint64_t n = ((uint64_t)hi << 32) | lo;
    *rem = (uint32_t)(n % d);
    return (uint32_t)(n / d);
#endif
}

// Writes the decimal digits of v (no leading zeros; nothing for 0) at out;
// returns their count.
int u32_digits(uint32_t v, char *out)
{
    char tmp[10];
    int n = 0;
    while (v) {
        tmp[n++] = (char)('0' + v % 10);
        v /= 10;
    }
    for (int i = 0; i < n; i++)
        out[i] = tmp[n - 1 - i];
    return n;
}

void chunk_digits(uint32_t v, char *out)   // exactly nine digits
{
    for (int i = 8; i >= 0; i--) {
        out[i] = (char)('0' + v % 10);
        v /= 10;
    }
}

// Integer part mant * 2^shift (shift >= 0) or mant >> -shift, as digits.
int integer_digits(uint64_t mant, int shift, char *out)
{
    if (shift <= 0) {
        uint64_t v = shift <= -64 ? 0 : mant >> -shift;
        if (v >> 32 == 0)
            return u32_digits((uint32_t)v, out);
        uint32_t r1, r2;
        uint32_t hi = (uint32_t)(v >> 32), lo = (uint32_t)v;
        uint32_t qh = hi / CHUNK;
        uint32_t ql = div_64_32(hi % CHUNK, lo, CHUNK, &r1);   // v / 10^9 = qh:ql
        uint32_t top = div_64_32(qh, ql, CHUNK, &r2);           // qh < 5: top < 19
        int n = top ? u32_digits(top, out) : 0;
        if (n) {
            chunk_digits(r2, out + n);
            n += 9;
        } else {
            n = u32_digits(r2, out);
        }
        chunk_digits(r1, out + n);
        return n + 9;
    }
    uint32_t limb[LIMBS] = {};
    int w = shift / 32, b = shift % 32;
    uint64_t lo = b ? mant << b : mant;
    uint32_t spill = b ? (uint32_t)(mant >> (64 - b)) : 0;
    limb[w] = (uint32_t)lo;
    limb[w + 1] = (uint32_t)(lo >> 32);
    limb[w + 2] = spill;
    int top = w + 3;
    while (top > 0 && !limb[top - 1])
        top--;
    uint32_t chunks[40];
    int nchunks = 0;
    while (top > 0) {
        uint32_t rem = 0;
        for (int i = top - 1; i >= 0; i--)
            limb[i] = div_64_32(rem, limb[i], CHUNK, &rem);
        chunks[nchunks++] = rem;
        while (top > 0 && !limb[top - 1])
            top--;
    }
    int n = u32_digits(chunks[nchunks - 1], out);
    for (int i = nchunks - 2; i >= 0; i--, n += 9)
        chunk_digits(chunks[i], out + n);
    return n;
}

// The fraction F / 2^k, k >= 1, as little-endian limbs.
struct Fraction {
    uint32_t limb[LIMBS];
    int k;        // binary point
    int nl;       // limbs that hold bits below the point
};

void fraction_init(Fraction *f, uint64_t mant, int k)
{
    memset(f->limb, 0, sizeof f->limb);
    if (k < 64)
        mant &= (1ull << k) - 1;
    f->limb[0] = (uint32_t)mant;
    f->limb[1] = (uint32_t)(mant >> 32);
    f->k = k;
    f->nl = (k + 31) / 32;
}

bool fraction_zero(const Fraction *f)
{
    for (int i = 0; i < f->nl; i++)
        if (f->limb[i])
            return false;
    return true;
}

// F *= 10^9; returns the part that moved above the binary point.
uint32_t fraction_next_chunk(Fraction *f)
{
    uint32_t carry = 0;
    for (int i = 0; i < f->nl; i++) {
        uint64_t t = (uint64_t)f->limb[i] * CHUNK + carry;
        f->limb[i] = (uint32_t)t;
        carry = (uint32_t)(t >> 32);
    }
    f->limb[f->nl] = carry;
    int w = f->k / 32, b = f->k % 32;
    uint64_t two = ((uint64_t)f->limb[w + 1] << 32) | f->limb[w];
    uint32_t chunk = (uint32_t)(two >> b);
    if (b)
        f->limb[w] &= (1u << b) - 1;
    else
        f->limb[w] = 0;
    for (int i = w + 1; i <= f->nl; i++)
        f->limb[i] = 0;
    return chunk;
}

} // namespace

extern "C" int float_class(double value, int *negative)
{
    uint64_t bits = double_bits(value);
    if (negative)
        *negative = (int)(bits >> 63);
    if (((bits >> 52) & 0x7FF) != 0x7FF)
        return FLOAT_FINITE;
    return (bits & ((1ull << 52) - 1)) ? FLOAT_NAN : FLOAT_INFINITE;
}

extern "C" int float_digits(double value, int count, int mode_fixed, char *buf, int room,
                            int *decimal_point, int *negative)
{
    uint64_t bits = double_bits(value);
    *negative = value < 0;
    Decomposed d = decompose(bits & ~(1ull << 63));
    int limit = room - 1;
    if (limit < 0)
        limit = 0;
    if (limit > MAX_EXACT)
        limit = MAX_EXACT;   // past this every position of any double is 0

    if (d.mant == 0 || ((bits >> 52) & 0x7FF) == 0x7FF) {
        // Zero (and, defensively, a special value): all digits "0", point after the first.
        *decimal_point = 1;
        int n = mode_fixed ? count + 1 : count;
        if (n > limit)
            n = limit;
        if (n < 0)
            n = 0;
        memset(buf, '0', (size_t)n);
        buf[n] = 0;
        return n;
    }

    // Every significant digit that can matter, plus nine of slack for the
    // chunk that passes the rounding place.
    char s[MAX_EXACT + 330];
    int len = 0;
    int dp;
    Fraction f;
    bool have_fraction = d.exp2 < 0;
    len = integer_digits(d.mant, d.exp2, s);
    if (have_fraction)
        fraction_init(&f, d.mant, -d.exp2);
    dp = len;
    if (len == 0) {
        // Below 1: skip the zero digits after the point.
        for (;;) {
            uint32_t c = fraction_next_chunk(&f);
            if (!c) {
                dp -= 9;
                continue;
            }
            char tmp[9];
            chunk_digits(c, tmp);
            int z = 0;
            while (tmp[z] == '0')
                z++;
            dp -= z;
            memcpy(s, tmp + z, (size_t)(9 - z));
            len = 9 - z;
            break;
        }
    }

    long want = mode_fixed ? (long)count + dp : count;   // digits asked for
    if (want > limit)
        want = limit;
    if (want < 0) {
        // Rounds to zero at this place.
        *decimal_point = -count;
        buf[0] = 0;
        return 0;
    }
    while (have_fraction && len <= want && !fraction_zero(&f)) {
        chunk_digits(fraction_next_chunk(&f), s + len);
        len += 9;
    }

    int n = (int)want;
    if (n < len) {
        int r = s[n] - '0';
        bool up = r > 5;
        if (r == 5) {
            bool sticky = have_fraction && !fraction_zero(&f);
            for (int i = n + 1; i < len && !sticky; i++)
                sticky = s[i] != '0';
            up = sticky || (n > 0 && ((s[n - 1] - '0') & 1));
        }
        if (up) {
            int i = n - 1;
            while (i >= 0 && s[i] == '9')
                s[i--] = '0';
            if (i >= 0) {
                s[i]++;
            } else {
                // All nines: 10^dp.  A fixed-point request gets one more digit.
                s[0] = '1';
                if (n > 0)
                    memset(s + 1, '0', (size_t)n);
                dp++;
                if (mode_fixed || n == 0)
                    n++;
                if (n > limit)
                    n = limit;
            }
        }
    } else {
        memset(s + len, '0', (size_t)(n - len));
    }
    memcpy(buf, s, (size_t)n);
    buf[n] = 0;
    *decimal_point = dp;
    return n;
}
