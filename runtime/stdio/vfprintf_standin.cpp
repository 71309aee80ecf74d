// A small stand-in for the formatting engine until runtime/format lands:
// %s %d %c %x %% only, no flags or widths.  Delete this file when the engine
// lands: it is a strong definition, because with this linker a weak one
// would not serve the callers in printf.cpp.
#include <rt/stdio.h>

static int put_text(const char *s, FILE *f)
{
    int n = 0;
    for (; *s; s++, n++)
        stream_putc((unsigned char)*s, f);
    return n;
}

extern "C" int vfprintf(FILE *f, const char *fmt, va_list ap)
{
    int n = 0;
    char digits[16];
    for (const char *p = fmt; *p; p++) {
        if (*p != '%' || !p[1]) {
            stream_putc((unsigned char)*p, f);
            n++;
            continue;
        }
        char conv = *++p;
        if (conv == 's') {
            const char *s = va_arg(ap, const char *);
            n += put_text(s ? s : "(null)", f);
        } else if (conv == 'c') {
            stream_putc((unsigned char)va_arg(ap, int), f);
            n++;
        } else if (conv == 'd' || conv == 'x') {
            unsigned base = conv == 'd' ? 10 : 16;
            int v = va_arg(ap, int);
            unsigned u = (conv == 'd' && v < 0) ? 0u - (unsigned)v : (unsigned)v;
            int i = sizeof digits - 1;
            digits[i] = 0;
            do
                digits[--i] = "0123456789abcdef"[u % base];
            while ((u /= base) != 0);
            if (conv == 'd' && v < 0)
                digits[--i] = '-';
            n += put_text(digits + i, f);
        } else {
            stream_putc((unsigned char)conv, f);
            n++;
        }
    }
    return n;
}
