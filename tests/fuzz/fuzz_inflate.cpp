// inflate and the gzip reader.  The first byte picks the check:
//   0: the rest, compressed by zlib at a level and strategy from the next
//      bytes, must decode to itself;
//   1: the rest is raw deflate data, wrapped here in a gzip header and the
//      trailer of what zlib makes of it: where zlib accepts it, ours must
//      give the same bytes;
//   2: the rest is a whole file: no crash, and where zlib accepts it, the
//      same bytes.
// Where we deliberately differ: a header CRC (flag 0x02) is refused, the
// magic 0x1F 0x9E is accepted, and an incomplete code-length code whose
// longest code has one bit is accepted.  Piece and request sizes come from
// the input too, and every decoding is repeated whole to check they do not
// change the result.
#include "fuzz.h"
#include "zsource.h"
#include <stdlib.h>
#include <string.h>

enum { ROOM = 1 << 20 };
static uint8_t *ours, *again, *theirs, *packed;

static void compare(const uint8_t *file, size_t len, size_t piece, int request, const uint8_t *want,
                    size_t want_len, bool must_accept)
{
    size_t n, n2;
    bool cut, cut2;
    int e = zsource_decode(file, len, piece, request, ours, ROOM, &n, &cut);
    int e2 = zsource_decode(file, len, len, ROOM, again, ROOM, &n2, &cut2);
    if (e != e2 || n != n2 || cut != cut2 || memcmp(ours, again, n))
        fuzz_fail("the result depends on the piece or request size", ours, n, again, n2);
    if (!must_accept)
        return;
    if (e)
        fuzz_fail("zlib accepts data that we refuse", ours, n, want, want_len);
    if (n != want_len || memcmp(ours, want, n))
        fuzz_fail("output differs from zlib's", ours, n, want, want_len);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ours) {
        ours = (uint8_t *)malloc(ROOM);
        again = (uint8_t *)malloc(ROOM);
        theirs = (uint8_t *)malloc(ROOM);
        packed = (uint8_t *)malloc(ROOM + 64);
    }
    FuzzInput in{ data, size };
    unsigned mode = in.byte() % 3;
    size_t piece = in.byte() * 7 + 1;
    int request = (int)(in.byte() * 131 + 1);
    size_t len, theirs_len;
    int hcrc;
    if (mode == 0) {
        unsigned c = in.byte();
        const uint8_t *text = in.take(ROOM / 2, -1, &len);
        size_t plen = zlib_gzip(text, len, c % 10, (c / 10) % 5, packed, ROOM);
        FUZZ_CHECK(plen > 0, "zlib could not compress");
        compare(packed, plen, piece, request, text, len, true);
    } else if (mode == 1) {
        const uint8_t *body = in.take(ROOM / 2, -1, &len);
        bool ok = zlib_inflate(body, len, -15, theirs, ROOM, &theirs_len, &hcrc);
        static const uint8_t header[10] = { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3 };
        memcpy(packed, header, 10);
        memcpy(packed + 10, body, len);
        uint32_t crc = zlib_crc32(0, theirs, theirs_len);
        uint8_t *t = packed + 10 + len;
        for (int i = 0; i < 4; i++) {
            t[i] = (uint8_t)(crc >> (8 * i));
            t[4 + i] = (uint8_t)(theirs_len >> (8 * i));
        }
        compare(packed, len + 18, piece, request, theirs, theirs_len, ok);
    } else {
        const uint8_t *file = in.take(ROOM / 2, -1, &len);
        bool ok = zlib_inflate(file, len, 31, theirs, ROOM, &theirs_len, &hcrc);
        compare(file, len, piece, request, theirs, theirs_len, ok && !hcrc);
    }
    return 0;
}
