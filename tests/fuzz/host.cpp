// The host side of the harnesses: zlib, the host C library's snprintf and
// the failure report.  Compiled against the host's headers.
#include "fuzz.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static void dump(const char *name, const void *p, size_t len)
{
    fprintf(stderr, "  %s (%zu bytes):", name, len);
    const unsigned char *b = (const unsigned char *)p;
    for (size_t i = 0; i < len && i < 256; i++)
        fprintf(stderr, (b[i] >= 32 && b[i] < 127) ? "%c" : "\\x%02x", b[i]);
    fprintf(stderr, "%s\n", len > 256 ? "..." : "");
}

void fuzz_fail(const char *what, const void *a, size_t alen, const void *b, size_t blen)
{
    fprintf(stderr, "FUZZ FAILURE: %s\n", what);
    if (a)
        dump("ours", a, alen);
    if (b)
        dump("reference", b, blen);
    abort();
}

size_t zlib_gzip(const void *data, size_t len, int level, int strategy, void *out, size_t room)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 31, 8, strategy) != Z_OK)
        return 0;
    z.next_in = (Bytef *)data;
    z.avail_in = (uInt)len;
    z.next_out = (Bytef *)out;
    z.avail_out = (uInt)room;
    int r = deflate(&z, Z_FINISH);
    size_t n = room - z.avail_out;
    deflateEnd(&z);
    return r == Z_STREAM_END ? n : 0;
}

static bool all_zero(const unsigned char *p, size_t n)
{
    while (n--)
        if (*p++)
            return false;
    return true;
}

int zlib_inflate(const void *data, size_t len, int window_bits, void *out, size_t room,
                 size_t *out_len, int *header_crc)
{
    z_stream z{};
    if (inflateInit2(&z, window_bits) != Z_OK)
        return 0;
    gz_header head{};
    *header_crc = 0;
    z.next_in = (Bytef *)data;
    z.avail_in = (uInt)len;
    z.next_out = (Bytef *)out;
    z.avail_out = (uInt)room;
    int accepted = 0;
    for (;;) {
        if (window_bits > 15)
            inflateGetHeader(&z, &head);
        int r = inflate(&z, Z_FINISH);
        if (head.hcrc)
            *header_crc = 1;
        if (r != Z_STREAM_END)
            break;
        if (z.avail_in == 0 || (window_bits > 15 && all_zero(z.next_in, z.avail_in))) {
            accepted = 1;
            break;
        }
        if (window_bits < 0 || inflateReset(&z) != Z_OK)
            break;
    }
    *out_len = room - z.avail_out;
    inflateEnd(&z);
    return accepted;
}

uint32_t zlib_crc32(uint32_t crc, const void *data, size_t len)
{
    return (uint32_t)crc32(crc, (const Bytef *)data, (uInt)len);
}

int host_format(char *buf, size_t room, const char *format, int stars, const int *star,
                HostArg kind, const HostValue *v)
{
#define CALL(x) (stars == 0 ? snprintf(buf, room, format, x) \
                 : stars == 1 ? snprintf(buf, room, format, star[0], x) \
                 : snprintf(buf, room, format, star[0], star[1], x))
    switch (kind) {
    case HOST_INT: return CALL((int)v->i);
    case HOST_LONG: return CALL((long)v->i);
    case HOST_UNSIGNED: return CALL((unsigned)v->i);
    case HOST_ULONG: return CALL((unsigned long)v->i);
    case HOST_DOUBLE: return CALL(v->d);
    case HOST_STRING: return CALL(v->s);
    case HOST_CHAR: return CALL((int)v->i);
    }
#undef CALL
    return -1;
}
