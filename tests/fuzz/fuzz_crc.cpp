// The CRCs against references: gzip's CRC-32 against zlib's crc32, the
// cksum CRC-32 (both the table and the carry-less multiply paths) against
// a bit-at-a-time division, and the two CRC-16s against their bitwise
// definitions.  The first byte splits the data into two updates.
#include "fuzz.h"
#include "strbuf.h"
#include <string.h>

static uint32_t cksum_bitwise(uint32_t c, const uint8_t *p, size_t n)
{
    while (n--) {
        c ^= (uint32_t)*p++ << 24;
        for (int b = 0; b < 8; b++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    }
    return c;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    size_t split = data[0] % size;
    const uint8_t *p = data + 1;
    size_t n = size - 1;
    if (split > n)
        split = n;

    uint32_t g = crc32_gzip(crc32_gzip(0, p, split), p + split, n - split);
    FUZZ_CHECK(g == zlib_crc32(0, p, n), "gzip CRC-32 differs from zlib's");

    uint32_t want = cksum_bitwise(cksum_bitwise(0xFFFFFFFFu, p, split), p + split, n - split);
    Crc32State fast{ 0xFFFFFFFFu }, tables{ 0xFFFFFFFFu };
    crc32_update(&fast, p, split);
    crc32_update(&fast, p + split, n - split);
    crc32_update_tables(&tables, p, n);
    FUZZ_CHECK(fast.crc == want, "cksum CRC-32 differs from the bitwise division");
    FUZZ_CHECK(tables.crc == want, "cksum CRC-32 tables differ from the bitwise division");

    uint16_t r = 0, ccitt = 0xFFFF;
    unsigned rw = 0, cw = 0xFFFF;
    for (size_t i = 0; i < n; i++) {
        crc16_update(&r, p[i]);
        crc16_ccitt_update(&ccitt, p[i]);
        rw ^= p[i];
        for (int b = 0; b < 8; b++)
            rw = (rw & 1) ? (rw >> 1) ^ 0xA001 : rw >> 1;
        cw ^= (unsigned)p[i] << 8;
        for (int b = 0; b < 8; b++)
            cw = (cw & 0x8000) ? ((cw << 1) ^ 0x1021) & 0xFFFF : (cw << 1) & 0xFFFF;
    }
    FUZZ_CHECK(r == rw, "reflected CRC-16 differs from the bitwise definition");
    FUZZ_CHECK(ccitt == cw, "CCITT CRC-16 differs from the bitwise definition");
    return 0;
}
