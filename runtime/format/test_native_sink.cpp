// Host-side sink for test_native_format.sh: a FILE whose every character
// takes the slow path into a memory buffer, and the POSIX lconv.  Compiled
// natively with the runtime's headers, beside the engine's own sources.
#include <stdio.h>
#include <stdarg.h>
#include <locale.h>
#include <rt/stdio.h>
static char dot[] = ".";
static struct lconv lc = { dot };
extern "C" struct lconv *localeconv(void) { return &lc; }
static char *sink;
static int sinklen;

extern "C" int stream_flush_put(int c, FILE *f)
{
    sink[sinklen++] = (char)c;
    return c;
}

// Formats into buf; the count stays 0, so every character takes the slow path.
extern "C" int native_format(char *buf, const char *fmt, ...)
{
    FILE f{};
    sink = buf;
    sinklen = 0;
    f.ptr = (unsigned char *)buf;
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(&f, fmt, ap);
    va_end(ap);
    buf[sinklen] = 0;
    return n;
}
