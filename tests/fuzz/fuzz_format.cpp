// The formatting engine, in both builds (FORMAT_FLOATS: with the
// floating-point conversions).  The input becomes a series of pieces, each
// some literal text and one conversion specification built from the input's
// bytes (flags, width or "*", precision or ".*", size, conversion) with its
// argument; each piece is formatted by our vfprintf and by the host's
// snprintf, which must agree where the system means the same.  It
// deliberately differs in: "h" is ignored; "%p" has no prefix; "%C", "%S",
// "%lc" and "%ls" are bytes; an unknown conversion writes itself; "0" pads
// strings and characters with zeros; a zero integer is "0" even at
// precision 0; infinities and NaNs are "Inf" and "NaN" and are not
// zero-padded; "#" does nothing for floating point; a result that is zero
// (a negative zero, or a value that rounds to zero) has no sign; the
// integer-only build writes "NO FLOATS".  Those pieces are still
// formatted, only not compared.
//
// int and long are both 32 bits on the system, and the engine reads every
// integer but a character as a long: ours gets longs, the host the type the
// conversion names, both with values of 32 bits.
#include "fuzz.h"
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <rt/stdio.h>

enum { ROOM = 8192 };

extern "C" int stream_flush_put(int c, FILE *f)
{
    if (f->count < 0) {
        f->count++;
        *f->ptr++ = (unsigned char)c;
    }
    return c & 0xFF;
}

static int ours_format(char *buf, const char *format, ...)
{
    FILE f{};
    f.ptr = (unsigned char *)buf;
    f.count = -(ROOM - 1);
    va_list ap;
    va_start(ap, format);
    int n = vfprintf(&f, format, ap);
    va_end(ap);
    *f.ptr = 0;
    return n;
}

static int ours_call(char *buf, const char *format, int stars, const int *star, HostArg kind,
                     const HostValue *v)
{
#define CALL(x) (stars == 0 ? ours_format(buf, format, x) \
                 : stars == 1 ? ours_format(buf, format, star[0], x) \
                 : ours_format(buf, format, star[0], star[1], x))
    switch (kind) {
    case HOST_DOUBLE: return CALL(v->d);
    case HOST_STRING: return CALL(v->s);
    case HOST_CHAR: return CALL((int)v->i);
    default: return CALL((long)v->i);
    }
#undef CALL
}

static bool finite_double(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return ((bits >> 52) & 0x7FF) != 0x7FF;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char ours[ROOM], theirs[ROOM];
    static const char strings[][12] = { "", "a", "abcdef", "hello world", "%d\n%s" };
    FuzzInput in{ data, size };
    for (int piece = 0; piece < 8 && in.left; piece++) {
        char format[64];
        int k = 0;
        size_t litlen;
        const uint8_t *lit = in.take(in.byte() & 7, -1, &litlen);
        for (size_t i = 0; i < litlen; i++)
            if (lit[i] != '%' && lit[i] != 0)
                format[k++] = (char)lit[i];
        int literal = k;
        format[k++] = '%';
        unsigned flags = in.byte(), width = in.byte(), prec = in.byte(), conv_byte = in.byte();
        for (int b = 0; b < 5; b++)
            if (flags & (1u << b))
                format[k++] = "-+ #0"[b];
        int stars = 0, star[2];
        if (width & 0x80) {
            format[k++] = '*';
            star[stars++] = (int)(int8_t)in.byte() * 3;
        } else if (width & 0x40) {
            k += snprintf(format + k, 8, "%u", width & 0x3F);
        }
        if (prec & 0x80) {
            format[k++] = '.';
            if (prec & 0x40) {
                format[k++] = '*';
                star[stars++] = (int)(int8_t)in.byte() * 4;
            } else {
                k += snprintf(format + k, 8, "%u", (prec & 0x3F) * ((flags >> 5) + 1));
            }
        }
        unsigned size_mod = (flags >> 5) & 3;
        if (size_mod == 1)
            format[k++] = 'l';
        else if (size_mod == 2)
            format[k++] = 'h';
        static const char convs[] = "cdiuoxXseEfgGdsxpCSy%";
        char conv = convs[conv_byte % (sizeof convs - 1)];
        format[k++] = conv;
        format[k] = 0;

        HostValue v{};
        HostArg kind;
        uint32_t raw = in.byte() | in.byte() << 8 | in.byte() << 16 | (uint32_t)in.byte() << 24;
        switch (conv) {
        case 'c':
        case 'C':
            kind = HOST_CHAR;
            v.i = (int)raw;
            break;
        case 'd':
        case 'i':
            kind = size_mod == 1 ? HOST_LONG : HOST_INT;
            v.i = (int32_t)raw;
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p':
            kind = size_mod == 1 ? HOST_ULONG : HOST_UNSIGNED;
            v.i = raw;
            break;
        case 's':
        case 'S':
            kind = HOST_STRING;
            v.s = strings[raw % 5];
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            kind = HOST_DOUBLE;
            uint64_t bits = raw | (uint64_t)(in.byte() | in.byte() << 8 | in.byte() << 16
                                             | (uint32_t)in.byte() << 24) << 32;
            if (conv_byte & 0x80)
                memcpy(&v.d, &bits, sizeof v.d);
            else
                v.d = (double)(int32_t)raw / (double)((bits & 0xFFFF) + 1);
            break;
        }
        default:
            // "%y" and "%%" take no argument; passing one does no harm.
            kind = HOST_INT;
            break;
        }
        if (conv == 'p')
            kind = HOST_ULONG;

        int n = ours_call(ours, format, stars, star, kind, &v);
        FUZZ_CHECK(n >= 0 && n < ROOM && ours[n] == 0 && n >= literal, "our count");
        FUZZ_CHECK(!memcmp(ours, format, (size_t)literal), "the literal text");
        bool is_float = kind == HOST_DOUBLE;
#ifndef FORMAT_FLOATS
        if (is_float) {
            if (n != literal + 9 || memcmp(ours + literal, "NO FLOATS", 9))
                fuzz_fail(format, ours, (size_t)n, "NO FLOATS", 9);
            continue;
        }
#endif
        if (strchr("pCSy%", conv) || size_mod == 2)
            continue;
        // "l" makes them wide for the host.
        if ((conv == 's' || conv == 'c') && ((flags & 16) || size_mod == 1))
            continue;
        if (is_float && (!finite_double(v.d) || (flags & 8)))
            continue;
        // A zero value always gives the digit 0, also at precision 0.
        bool zero_precision = (prec & 0x80) && ((prec & 0x40) ? star[stars - 1] == 0 : (prec & 0x3F) == 0);
        if (!is_float && kind != HOST_STRING && kind != HOST_CHAR && v.i == 0 && zero_precision)
            continue;
        int m = host_format(theirs, sizeof theirs, format, stars, star, kind, &v);
        if (is_float && strchr(theirs + literal, '-')
            && !strpbrk(theirs + literal, "123456789"))
            continue;
        if (n != m || memcmp(ours, theirs, (size_t)n))
            fuzz_fail(format, ours, (size_t)n, theirs, (size_t)m);
    }
    return 0;
}
