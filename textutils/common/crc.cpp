// Table-driven CRCs.  The tables are computed at compile time; the two
// CRC-32 variants also carry seven further tables so that eight bytes are
// folded per step (table k is the CRC of byte i followed by k zero bytes).
#include "strbuf.h"
#include <cpuid.h>
#include <wmmintrin.h>
#include <tmmintrin.h>

namespace {

struct Crc16Tables {
    uint16_t reflected[256];
    uint16_t ccitt[256];
};

constexpr Crc16Tables make_crc16()
{
    Crc16Tables t{};
    for (unsigned i = 0; i < 256; i++) {
        unsigned r = i;
        for (int b = 0; b < 8; b++)
            r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
        t.reflected[i] = (uint16_t)r;
        unsigned c = i << 8;
        for (int b = 0; b < 8; b++)
            c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t.ccitt[i] = (uint16_t)c;
    }
    return t;
}

struct Crc32Tables {
    uint32_t t[8][256];
};

constexpr Crc32Tables make_crc32_msb()
{
    Crc32Tables t{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i << 24;
        for (int b = 0; b < 8; b++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t.t[0][i] = c;
    }
    for (int k = 1; k < 8; k++)
        for (uint32_t i = 0; i < 256; i++)
            t.t[k][i] = (t.t[k - 1][i] << 8) ^ t.t[0][t.t[k - 1][i] >> 24];
    return t;
}

constexpr Crc32Tables make_crc32_reflected()
{
    Crc32Tables t{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int b = 0; b < 8; b++)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t.t[0][i] = c;
    }
    for (int k = 1; k < 8; k++)
        for (uint32_t i = 0; i < 256; i++)
            t.t[k][i] = (t.t[k - 1][i] >> 8) ^ t.t[0][t.t[k - 1][i] & 0xFF];
    return t;
}

constexpr Crc16Tables crc16_tables = make_crc16();
constexpr Crc32Tables msb = make_crc32_msb();
constexpr Crc32Tables lsb = make_crc32_reflected();

static_assert(crc16_tables.reflected[1] == 0xC0C1, "reflected CRC-16 table");
static_assert(crc16_tables.ccitt[1] == 0x1021, "CCITT table");
static_assert(msb.t[0][1] == 0x04C11DB7u, "cksum table");
static_assert(lsb.t[0][128] == 0xEDB88320u, "gzip table");

} // namespace

unsigned crc16_update(uint16_t *crc, int byte)
{
    unsigned c = *crc;
    c = crc16_tables.reflected[(c ^ (unsigned)byte) & 0xFF] ^ (c >> 8);
    *crc = (uint16_t)c;
    return c & 0xFFFF;
}

unsigned crc16_ccitt_update(uint16_t *crc, int byte)
{
    unsigned c = *crc;
    c = (crc16_tables.ccitt[((c >> 8) ^ (unsigned)byte) & 0xFF] ^ (c << 8)) & 0xFFFF;
    *crc = (uint16_t)c;
    return c;
}

// Eight bytes a step through the tables.
static uint32_t crc32_msb_tables(uint32_t c, const unsigned char *p, size_t count)
{
    while (count >= 8) {
        uint32_t a = c ^ ((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
        c = msb.t[7][a >> 24] ^ msb.t[6][(a >> 16) & 0xFF] ^ msb.t[5][(a >> 8) & 0xFF]
            ^ msb.t[4][a & 0xFF] ^ msb.t[3][p[4]] ^ msb.t[2][p[5]] ^ msb.t[1][p[6]]
            ^ msb.t[0][p[7]];
        p += 8;
        count -= 8;
    }
    while (count--)
        c = msb.t[0][(c >> 24) ^ *p++] ^ (c << 8);
    return c;
}

// x^n mod P for the cksum polynomial, in the natural bit order.
static constexpr uint32_t xpow_mod(unsigned n)
{
    uint64_t r = 1;
    for (unsigned i = 0; i < n; i++) {
        r <<= 1;
        if (r & 0x100000000ull)
            r ^= 0x104C11DB7ull;
    }
    return (uint32_t)r;
}

// Carry-less multiplication folds 64 bytes per step.  The data is read as
// one polynomial, first byte highest: each 16-byte block is byte-reversed so
// that bit 127 of the register is the first bit of the block.  A block A =
// H x^64 + L that lies d bits before block B is folded into B as
// H (x^(d+64) mod P) + L (x^d mod P), which keeps the value mod P and fits
// in 128 bits.  The crc so far enters as the first 32 bits of the data, and
// the last folded block goes through the tables like ordinary bytes.
__attribute__((target("pclmul,ssse3"), force_align_arg_pointer))
static uint32_t crc32_msb_clmul(uint32_t c, const unsigned char *p, size_t count)
{
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i k512 = _mm_set_epi32(0, (int)xpow_mod(576), 0, (int)xpow_mod(512));
    const __m128i k128 = _mm_set_epi32(0, (int)xpow_mod(192), 0, (int)xpow_mod(128));
    __m128i x[4];
    for (int i = 0; i < 4; i++)
        x[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i)), reverse);
    x[0] = _mm_xor_si128(x[0], _mm_set_epi32((int)c, 0, 0, 0));
    p += 64;
    count -= 64;
    while (count >= 64) {
        for (int i = 0; i < 4; i++) {
            __m128i next = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i)), reverse);
            __m128i hi = _mm_clmulepi64_si128(x[i], k512, 0x11);
            __m128i lo = _mm_clmulepi64_si128(x[i], k512, 0x00);
            x[i] = _mm_xor_si128(_mm_xor_si128(hi, lo), next);
        }
        p += 64;
        count -= 64;
    }
    __m128i r = x[0];
    for (int i = 1; i < 4; i++) {
        __m128i hi = _mm_clmulepi64_si128(r, k128, 0x11);
        __m128i lo = _mm_clmulepi64_si128(r, k128, 0x00);
        r = _mm_xor_si128(_mm_xor_si128(hi, lo), x[i]);
    }
    alignas(16) unsigned char last[16];
    _mm_store_si128((__m128i *)last, _mm_shuffle_epi8(r, reverse));
    c = crc32_msb_tables(0, last, 16);
    return crc32_msb_tables(c, p, count);
}

static int have_clmul = -1;

void crc32_update(Crc32State *state, const void *bytes, size_t count)
{
    const unsigned char *p = (const unsigned char *)bytes;
    if (have_clmul < 0) {
        unsigned a, b, c, d;
        // ECX bit 1: PCLMULQDQ; bit 9: SSSE3.
        have_clmul = __get_cpuid(1, &a, &b, &c, &d) && (c & (1u << 1)) && (c & (1u << 9));
    }
    if (have_clmul && count >= 128)
        state->crc = crc32_msb_clmul(state->crc, p, count);
    else
        state->crc = crc32_msb_tables(state->crc, p, count);
}

// For the tests: the table path alone.
void crc32_update_tables(Crc32State *state, const void *bytes, size_t count)
{
    state->crc = crc32_msb_tables(state->crc, (const unsigned char *)bytes, count);
}

uint32_t crc32_gzip(uint32_t crc, const void *bytes, size_t count)
{
    const unsigned char *p = (const unsigned char *)bytes;
    uint32_t c = ~crc;
    while (count >= 8) {
        uint32_t a = c ^ ((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16
                          | (uint32_t)p[3] << 24);
        c = lsb.t[7][a & 0xFF] ^ lsb.t[6][(a >> 8) & 0xFF] ^ lsb.t[5][(a >> 16) & 0xFF]
            ^ lsb.t[4][a >> 24] ^ lsb.t[3][p[4]] ^ lsb.t[2][p[5]] ^ lsb.t[1][p[6]]
            ^ lsb.t[0][p[7]];
        p += 8;
        count -= 8;
    }
    while (count--)
        c = lsb.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}
