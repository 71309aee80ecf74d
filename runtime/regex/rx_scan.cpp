// The scans the matcher's search runs before it tries a position: for a
// literal, for one of a few bytes, for a member of a set.  Subjects are
// NUL-terminated with no length known, so every scan stops at the NUL.  The
// wide scans read whole aligned blocks; an aligned block never crosses a
// page, so the bytes it holds past the NUL are harmless to read.  SSE2 is
// used when the processor has it (checked once), 32-bit words otherwise.
#include "rx_impl.h"
#include <stdint.h>

namespace {

typedef char V16 __attribute__((vector_size(16)));
typedef char V16U __attribute__((vector_size(16), aligned(1)));

bool have_sse2()
{
    if (rx_sse2 < 0) {
        unsigned a = 1, b, c = 0, d;
        __asm__("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d));
        rx_sse2 = (d >> 26) & 1;
    }
    return rx_sse2 != 0;
}

inline bool aligned(const unsigned char *p, unsigned to) { return ((uintptr_t)p & (to - 1)) == 0; }

// Whether lit stands at s; a NUL in s differs from every byte of lit, so the
// comparison never reads past the terminator.
inline bool literal_at(const unsigned char *s, const unsigned char *lit, int len)
{
    for (int i = 0; i < len; i++)
        if (s[i] != lit[i])
            return false;
    return true;
}

// Two keys at distance d = key2 - key1: the block of candidates for key2
// starts at p (aligned), the bytes for key1 d earlier, all of them already
// known to lie before the NUL.
__attribute__((target("sse2"), force_align_arg_pointer, no_sanitize_address))
const unsigned char *literal_sse2(const unsigned char *p, const unsigned char *lit, int len,
                                  int key1, int key2)
{
    int d = key2 - key1;
    V16 c1 = {}, c2 = {}, zero = {};
    c1 += (char)lit[key1];
    c2 += (char)lit[key2];
    for (;; p += 16) {
        V16 v = *(const V16 *)p;
        V16 w = *(const V16U *)(p - d);
        unsigned zeros = (unsigned)__builtin_ia32_pmovmskb128(v == zero);
        unsigned hits = (unsigned)__builtin_ia32_pmovmskb128((v == c2) & (w == c1));
        if (zeros)
            hits &= (zeros & -zeros) - 1;
        while (hits) {
            const unsigned char *at = p + __builtin_ctz(hits) - key2;
            if (literal_at(at, lit, len))
                return at;
            hits &= hits - 1;
        }
        if (zeros)
            return nullptr;
    }
}

__attribute__((target("sse2"), force_align_arg_pointer, no_sanitize_address))
const unsigned char *few_sse2(const unsigned char *p, const unsigned char *chars, int n)
{
    V16 c[RX_FEW_CHARS], zero = {};
    for (int i = 0; i < RX_FEW_CHARS; i++) {
        c[i] = zero;
        c[i] += (char)chars[i < n ? i : 0];
    }
    for (;; p += 16) {
        V16 v = *(const V16 *)p;
        V16 m = (v == c[0]) | (v == c[1]) | (v == c[2]) | (v == c[3]);
        unsigned hits = (unsigned)__builtin_ia32_pmovmskb128(m);
        unsigned zeros = (unsigned)__builtin_ia32_pmovmskb128(v == zero);
        if (hits | zeros) {
            if (!hits || (zeros && (zeros & -zeros) < (hits & -hits)))
                return nullptr;
            return p + __builtin_ctz(hits);
        }
    }
}

// As literal_sse2 for up to RX_FEW_CHARS two-byte strings: p is the aligned
// block of candidates for their second bytes.
__attribute__((target("sse2"), force_align_arg_pointer, no_sanitize_address))
const unsigned char *pairs_sse2(const unsigned char *p, const unsigned char (*pairs)[2], int n)
{
    V16 first[RX_FEW_CHARS], second[RX_FEW_CHARS], zero = {};
    for (int i = 0; i < RX_FEW_CHARS; i++) {
        first[i] = second[i] = zero;
        first[i] += (char)pairs[i < n ? i : 0][0];
        second[i] += (char)pairs[i < n ? i : 0][1];
    }
    for (;; p += 16) {
        V16 v = *(const V16 *)p;
        V16 w = *(const V16U *)(p - 1);
        V16 m = ((w == first[0]) & (v == second[0])) | ((w == first[1]) & (v == second[1])) |
                ((w == first[2]) & (v == second[2])) | ((w == first[3]) & (v == second[3]));
        unsigned hits = (unsigned)__builtin_ia32_pmovmskb128(m);
        unsigned zeros = (unsigned)__builtin_ia32_pmovmskb128(v == zero);
        if (zeros)
            hits &= (zeros & -zeros) - 1;
        if (hits)
            return p + __builtin_ctz(hits) - 1;
        if (zeros)
            return nullptr;
    }
}

inline bool is_pair(const unsigned char (*pairs)[2], int n, const unsigned char *p)
{
    for (int i = 0; i < n; i++)
        if (p[0] == pairs[i][0] && p[1] == pairs[i][1])
            return true;
    return false;
}

// The next position holding c or the NUL, four bytes at a time.
__attribute__((no_sanitize_address)) const unsigned char *byte_or_nul(const unsigned char *p,
                                                                       unsigned char c)
{
    while (!aligned(p, 4)) {
        if (*p == c || !*p)
            return p;
        p++;
    }
    const uint32_t ones = 0x01010101u, highs = 0x80808080u;
    const uint32_t pattern = c * ones;
    for (;;) {
        uint32_t w = *(const uint32_t *)p;
        uint32_t x = w ^ pattern;
        if (((w - ones) & ~w & highs) | ((x - ones) & ~x & highs))
            break;
        p += 4;
    }
    while (*p != c && *p)
        p++;
    return p;
}

inline bool is_few(const unsigned char *chars, int n, unsigned char c)
{
    for (int i = 0; i < n; i++)
        if (chars[i] == c)
            return true;
    return false;
}

// How common a byte is in ordinary text, roughly: space, then lower-case
// letters by their frequency in English, then capitals and digits, then the
// rest.
struct Commonness {
    unsigned char score[256];
};

constexpr Commonness make_commonness()
{
    Commonness t{};
    const char by_frequency[] = "etaoinsrhldcumfpgwybvkxjqz";
    for (int c = 0; c < 256; c++)
        t.score[c] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? 40 : 20;
    for (int i = 0; by_frequency[i]; i++)
        t.score[(unsigned char)by_frequency[i]] = (unsigned char)(90 - i);
    t.score[' '] = 100;
    return t;
}

constexpr Commonness commonness_table = make_commonness();

inline int commonness(unsigned char c) { return commonness_table.score[c]; }

} // namespace

int rx_sse2 = -1;

void rx_pick_keys(const char *lit, int len, int *key1, int *key2)
{
    int a = 0;
    for (int i = 1; i < len; i++)
        if (commonness((unsigned char)lit[i]) < commonness((unsigned char)lit[a]))
            a = i;
    // The second key is the rarest other byte, a different one if there is.
    int b = -1;
    for (int i = 0; i < len; i++) {
        if (i == a)
            continue;
        bool differs = lit[i] != lit[a];
        bool b_differs = b >= 0 && lit[b] != lit[a];
        if (b < 0 || (differs && !b_differs) ||
            (differs == b_differs &&
             commonness((unsigned char)lit[i]) < commonness((unsigned char)lit[b])))
            b = i;
    }
    if (b < 0)
        b = a;
    *key1 = a < b ? a : b;
    *key2 = a < b ? b : a;
}

const char *rx_find_literal(const char *s, const char *lit, int len, int key1, int key2)
{
    const unsigned char *u = (const unsigned char *)s;
    const unsigned char *l = (const unsigned char *)lit;
    for (int i = 0; i < key2; i++)
        if (!u[i])
            return nullptr;
    // p runs over the candidates for key2.
    const unsigned char *p = u + key2;
    if (have_sse2()) {
        for (; !aligned(p, 16); p++) {
            if (!*p)
                return nullptr;
            if (*p == l[key2] && literal_at(p - key2, l, len))
                return (const char *)(p - key2);
        }
        return (const char *)literal_sse2(p, l, len, key1, key2);
    }
    for (;; p++) {
        p = byte_or_nul(p, l[key2]);
        if (!*p)
            return nullptr;
        if (literal_at(p - key2, l, len))
            return (const char *)(p - key2);
    }
}

const char *rx_find_few(const char *s, const unsigned char *chars, int n)
{
    const unsigned char *p = (const unsigned char *)s;
    if (n == 1 || !have_sse2()) {
        if (n == 1) {
            p = byte_or_nul(p, chars[0]);
            return *p || !chars[0] ? (const char *)p : nullptr;
        }
        while (*p && !is_few(chars, n, *p))
            p++;
        return *p || is_few(chars, n, 0) ? (const char *)p : nullptr;
    }
    for (; !aligned(p, 16); p++) {
        if (is_few(chars, n, *p))
            return (const char *)p;
        if (!*p)
            return nullptr;
    }
    return (const char *)few_sse2(p, chars, n);
}

const char *rx_find_pairs(const char *s, const unsigned char (*pairs)[2], int n)
{
    const unsigned char *u = (const unsigned char *)s;
    if (!*u)
        return nullptr;
    // p runs over the candidates for the second bytes.
    const unsigned char *p = u + 1;
    bool wide = have_sse2();
    for (; !wide || !aligned(p, 16); p++) {
        if (!*p)
            return nullptr;
        if (is_pair(pairs, n, p - 1))
            return (const char *)(p - 1);
    }
    return (const char *)pairs_sse2(p, pairs, n);
}

const char *rx_find_in_set(const char *s, const unsigned char *set)
{
    const unsigned char *p = (const unsigned char *)s;
    while (*p && !rx_bit(set, *p))
        p++;
    if (!*p && !rx_bit(set, 0))
        return nullptr;
    return (const char *)p;
}
