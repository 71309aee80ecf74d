// The LZW reader.  The first byte picks the check:
//   bit 1 set: round trip.  The rest is compressed here at a maximum width
//      of 9 to 16 bits (the next byte) in the manner of compress(1) and of
//      lzw_encode.py (block mode, CLEAR as soon as the table is full, groups
//      padded before a width change), and must decode to itself (with
//      bit 2, a long text made from the rest instead, to fill every width);
//   else bit 0 picks the form: 0, the rest follows the magic 0x1F 0x9D (so
//      every input exercises the code reader); 1, the rest is the whole
//      file; decoding must not crash and stays within its tables.
// The next bytes give the piece and request sizes: the result must not
// depend on how the input arrives or how the output is asked for.
#include "fuzz.h"
#include "zsource.h"
#include <stdlib.h>
#include <string.h>

enum { ROOM = 1 << 22, LZW_CLEAR = 256, LZW_FIRST = 257 };
static uint8_t *ours, *again, *file;

// The encoder: codes least significant bit first, eight to a group of
// n_bits bytes.
struct Encoder {
    uint8_t *out;
    size_t len;
    int maxbits, n_bits, bits, count;
    unsigned maxcode, maxmaxcode, free_ent;
    bool clear;
    uint8_t group[16];
};

static void flush_group(Encoder &e, bool padded)
{
    int n = padded ? e.n_bits : (e.bits + 7) / 8;
    memcpy(e.out + e.len, e.group, (size_t)n);
    e.len += (size_t)n;
    memset(e.group, 0, sizeof e.group);
    e.bits = e.count = 0;
}

static void output(Encoder &e, unsigned code)
{
    for (int b = 0; b < e.n_bits; b++)
        if ((code >> b) & 1)
            e.group[(e.bits + b) >> 3] |= (uint8_t)(1u << ((e.bits + b) & 7));
    e.bits += e.n_bits;
    if (++e.count == 8)
        flush_group(e, true);
    if (e.free_ent > e.maxcode || e.clear) {
        if (e.count)
            flush_group(e, true);
        if (e.clear) {
            e.n_bits = 9;
            e.maxcode = 511;
            e.clear = false;
        } else {
            // Like compress, a 9-bit stream still grows to 10 bits.
            e.n_bits++;
            e.maxcode = e.n_bits == e.maxbits ? e.maxmaxcode : (1u << e.n_bits) - 1;
        }
    }
}

// The table: (prefix code, byte) to code, open addressing with room for
// twice the 65536 codes; an entry of an older generation is empty, so a
// CLEAR costs nothing.
enum { SLOTS = 1 << 17 };
struct Slot {
    uint32_t key, gen;
    unsigned code;
};
static Slot slots[SLOTS];
static uint32_t generation;

static Slot *lookup(uint32_t key)
{
    uint32_t i = (key * 2654435761u) >> 15;
    while (slots[i].gen == generation && slots[i].key != key)
        i = (i + 1) & (SLOTS - 1);
    return &slots[i];
}

static size_t lzw_encode(const uint8_t *data, size_t len, int maxbits, uint8_t *out)
{
    Encoder e{};
    e.out = out;
    e.out[e.len++] = 0x1F;
    e.out[e.len++] = 0x9D;
    e.out[e.len++] = (uint8_t)(0x80 | maxbits);
    e.maxbits = maxbits;
    e.n_bits = 9;
    e.maxcode = 511;
    e.maxmaxcode = 1u << maxbits;
    e.free_ent = LZW_FIRST;
    if (!len)
        return e.len;
    generation++;
    unsigned ent = data[0];
    for (size_t i = 1; i < len; i++) {
        uint32_t key = ent << 8 | data[i];
        Slot *s = lookup(key);
        if (s->gen == generation) {
            ent = s->code;
            continue;
        }
        output(e, ent);
        ent = data[i];
        if (e.free_ent < e.maxmaxcode) {
            *s = Slot{ key, generation, e.free_ent++ };
        } else {
            generation++;
            e.free_ent = LZW_FIRST;
            e.clear = true;
            output(e, LZW_CLEAR);
        }
    }
    output(e, ent);
    if (e.count)
        flush_group(e, false);
    return e.len;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ours) {
        ours = (uint8_t *)malloc(ROOM);
        again = (uint8_t *)malloc(ROOM);
        file = (uint8_t *)malloc(ROOM + 2);
    }
    FuzzInput in{ data, size };
    unsigned mode = in.byte();
    size_t piece = in.byte() * 5 + 1;
    int request = (int)(in.byte() * 97 + 1);
    size_t len, n, n2;
    bool cut, cut2;
    if (mode & 2) {
        int maxbits = 9 + (int)(in.byte() % 8);
        const uint8_t *text = in.take(ROOM / 8, -1, &len);
        if (mode & 4) {
            // Long enough to fill 16-bit tables: up to 128 KiB drawn from an
            // alphabet of 2 to 256 bytes, seeded by the rest of the input.
            static uint8_t longer[1 << 17];
            size_t want = (size_t)((mode >> 3) + 1) << 12;
            unsigned alphabet = (len ? text[0] : 0) + 1u;
            uint32_t x = 2463534242u;
            for (size_t i = 0; i < len; i++)
                x = x * 31 + text[i];
            for (size_t i = 0; i < want; i++) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                longer[i] = (uint8_t)(x % (alphabet < 2 ? 2 : alphabet));
            }
            text = longer;
            len = want;
        }
        size_t flen = lzw_encode(text, len, maxbits, file);
        int e = zsource_decode(file, flen, piece, request, ours, ROOM, &n, &cut);
        if (e || n != len || memcmp(ours, text, len))
            fuzz_fail("LZW round trip", ours, n, text, len);
        return 0;
    }
    bool whole = mode & 1;
    const uint8_t *rest = in.take(ROOM, -1, &len);
    size_t flen = 0;
    if (!whole) {
        file[flen++] = 0x1F;
        file[flen++] = 0x9D;
    }
    memcpy(file + flen, rest, len);
    flen += len;
    int e = zsource_decode(file, flen, piece, request, ours, ROOM, &n, &cut);
    int e2 = zsource_decode(file, flen, flen, ROOM, again, ROOM, &n2, &cut2);
    if (e != e2 || n != n2 || cut != cut2 || memcmp(ours, again, n))
        fuzz_fail("the result depends on the piece or request size", ours, n, again, n2);
    return 0;
}
