// Table-driven CRCs.  The tables are computed at compile time; the two
// CRC-32 variants also carry seven further tables so that eight bytes are
// folded per step (table k is the CRC of byte i followed by k zero bytes).
#include "strbuf.h"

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

void crc32_update(Crc32State *state, const void *bytes, size_t count)
{
    const unsigned char *p = (const unsigned char *)bytes;
    uint32_t c = state->crc;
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
    state->crc = c;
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
