// Base64: see base64.h.
#include "base64.h"
#include <string.h>

static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum : signed char { B64_SKIP = -1, B64_PAD = -2 };

namespace {
struct DecodeTable {
    signed char v[256];
};
constexpr DecodeTable make_decode_table()
{
    DecodeTable t{};
    for (int i = 0; i < 256; i++)
        t.v[i] = B64_SKIP;
    for (int i = 0; i < 64; i++)
        t.v[(unsigned char)alphabet[i]] = (signed char)i;
    t.v[(unsigned char)'='] = B64_PAD;
    return t;
}
constexpr DecodeTable decode_table = make_decode_table();
}

size_t base64_encode(const void *bytes, size_t count, char *out)
{
    const unsigned char *p = (const unsigned char *)bytes;
    char *o = out;
    for (; count >= 3; count -= 3, p += 3) {
        unsigned v = (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
        o[0] = alphabet[v >> 18];
        o[1] = alphabet[(v >> 12) & 63];
        o[2] = alphabet[(v >> 6) & 63];
        o[3] = alphabet[v & 63];
        o += 4;
    }
    if (count) {
        unsigned v = (unsigned)p[0] << 16 | (count == 2 ? (unsigned)p[1] << 8 : 0);
        o[0] = alphabet[v >> 18];
        o[1] = alphabet[(v >> 12) & 63];
        o[2] = count == 2 ? alphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    *o = '\0';
    return (size_t)(o - out);
}

void base64_decoder_init(Base64Decoder *d)
{
    d->filled = 0;
    d->pads = 0;
}

// A finished group gives 3 bytes less one per padding position; a group of
// three or four padding positions gives none.
static size_t emit_group(Base64Decoder *d, unsigned char *out)
{
    const unsigned char *c = d->value;
    int n = d->pads >= 3 ? 0 : 3 - d->pads;
    unsigned char b[3] = {
        (unsigned char)(c[0] << 2 | c[1] >> 4),
        (unsigned char)(c[1] << 4 | c[2] >> 2),
        (unsigned char)(c[2] << 6 | c[3]),
    };
    memcpy(out, b, (size_t)n);
    d->filled = 0;
    d->pads = 0;
    return (size_t)n;
}

size_t base64_decode_piece(Base64Decoder *d, const char *text, size_t len, unsigned char *out)
{
    unsigned char *o = out;
    const unsigned char *p = (const unsigned char *)text;
    const unsigned char *end = p + len;
    // The fast path takes whole groups of four alphabet characters.
    while (p < end) {
        if (d->filled == 0 && end - p >= 4) {
            int a = decode_table.v[p[0]], b = decode_table.v[p[1]];
            int c = decode_table.v[p[2]], e = decode_table.v[p[3]];
            if ((a | b | c | e) >= 0) {
                unsigned v = (unsigned)a << 18 | (unsigned)b << 12 | (unsigned)c << 6 | (unsigned)e;
                o[0] = (unsigned char)(v >> 16);
                o[1] = (unsigned char)(v >> 8);
                o[2] = (unsigned char)v;
                o += 3;
                p += 4;
                continue;
            }
        }
        int v = decode_table.v[*p++];
        if (v == B64_SKIP)
            continue;
        if (v == B64_PAD) {
            d->value[d->filled++] = 0;
            d->pads++;
        } else {
            d->value[d->filled++] = (unsigned char)v;
        }
        if (d->filled == 4)
            o += emit_group(d, o);
    }
    return (size_t)(o - out);
}

size_t base64_decode_end(Base64Decoder *d, unsigned char *out)
{
    if (d->filled == 0)
        return 0;
    while (d->filled < 4) {
        d->value[d->filled++] = 0;
        d->pads++;
    }
    return emit_group(d, out);
}

size_t base64_decode_line(const char *text, void *out)
{
    Base64Decoder d;
    base64_decoder_init(&d);
    unsigned char *o = (unsigned char *)out;
    size_t n = base64_decode_piece(&d, text, strlen(text), o);
    return n + base64_decode_end(&d, o + n);
}
