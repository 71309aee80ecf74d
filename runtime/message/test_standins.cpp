// Stand-ins for the tests of this group while the streams, the
// formatting engine and the locale module are not yet in the runtime: just
// enough of fprintf (%s %d %u %x %c %p and widths) over write(), setlocale's
// bookkeeping and ASCII case.  Linked into the tests only.
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>
#include "message_impl.h"

extern "C" {
FILE stream_table[STREAM_MAX];

struct Sink {
    char *buf;
    size_t room;   // bytes that may still be stored, NUL excluded
    int fd;        // -1 for a string
    int count;
};

static void sink_put(Sink *s, char c)
{
    s->count++;
    if (s->fd >= 0) {
        if (c == '\n' && s->fd <= 2)
            write(s->fd, "\r", 1);
        write(s->fd, &c, 1);
    } else if (s->room > 0) {
        *s->buf++ = c;
        s->room--;
    }
}

static void sink_format(Sink *s, const char *f, va_list ap)
{
    for (; *f; f++) {
        if (*f != '%') {
            sink_put(s, *f);
            continue;
        }
        f++;
        bool left = false, zero = false;
        for (; *f == '-' || *f == '0'; f++)
            (*f == '-' ? left : zero) = true;
        int width = 0;
        for (; *f >= '0' && *f <= '9'; f++)
            width = width * 10 + (*f - '0');
        while (*f == 'l' || *f == 'h')
            f++;
        char tmp[24];
        const char *text = tmp;
        int len = 0;
        switch (*f) {
        case 's':
            text = va_arg(ap, const char *);
            if (!text)
                text = "(null)";
            len = (int)strlen(text);
            break;
        case 'c':
            tmp[0] = (char)va_arg(ap, int);
            len = 1;
            break;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'p': {
            unsigned v = va_arg(ap, unsigned);
            bool neg = (*f == 'd' || *f == 'i') && (int)v < 0;
            if (neg)
                v = 0u - v;
            unsigned base = (*f == 'x' || *f == 'X' || *f == 'p') ? 16 : 10;
            char d[16];
            int n = 0;
            do
                d[n++] = "0123456789abcdef"[v % base];
            while (v /= base);
            if (neg)
                tmp[len++] = '-';
            while (n)
                tmp[len++] = d[--n];
            break;
        }
        case '%':
            tmp[0] = '%';
            len = 1;
            break;
        default:
            continue;
        }
        int pad = width > len ? width - len : 0;
        if (!left)
            while (pad-- > 0)
                sink_put(s, zero ? '0' : ' ');
        for (int i = 0; i < len; i++)
            sink_put(s, text[i]);
        if (left)
            while (pad-- > 0)
                sink_put(s, ' ');
    }
}

int vfprintf(FILE *f, const char *fmt, va_list ap)
{
    Sink s = { nullptr, 0, f->fd ? f->fd : (int)(f - stream_table), 0 };
    sink_format(&s, fmt, ap);
    return s.count;
}

int fprintf(FILE *f, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = vfprintf(f, fmt, ap);
    va_end(ap);
    return r;
}

int fputc(int c, FILE *f)
{
    Sink s = { nullptr, 0, f->fd ? f->fd : (int)(f - stream_table), 0 };
    sink_put(&s, (char)c);
    return (unsigned char)c;
}

int vsnprintf(char *buf, size_t n, const char *fmt, va_list ap)
{
    Sink s = { buf, n ? n - 1 : 0, -1, 0 };
    sink_format(&s, fmt, ap);
    if (n)
        *s.buf = 0;
    return s.count;
}

int snprintf(char *buf, size_t n, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

static char *locale_names[7];

char *setlocale(int category, const char *locale)
{
    if (category < 0 || category > 6)
        return nullptr;
    if (locale) {
        if (!*locale) {
            locale = getenv("LC_ALL");
            if (!locale && category == LC_MESSAGES)
                locale = getenv("LC_MESSAGES");
            if (!locale)
                locale = getenv("LANG");
            if (!locale)
                locale = "POSIX";
        }
        for (int c = 0; c < 7; c++)
            if (c == category || category == 6) {
                free(locale_names[c]);
                locale_names[c] = strdup(locale);
            }
    }
    return locale_names[category] ? locale_names[category] : (char *)"POSIX";
}

char *strdup(const char *s)
{
    size_t n = strlen(s) + 1;
    char *r = (char *)malloc(n);
    if (r)
        memcpy(r, s, n);
    return r;
}

int isupper(int c) { return c >= 'A' && c <= 'Z'; }
int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
}
