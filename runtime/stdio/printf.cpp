// The printf front ends: each hands a stream to the one formatting engine.
#include <rt/stdio.h>

extern "C" int printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(stdout, fmt, ap);
    va_end(ap);
    return n;
}

extern "C" int vprintf(const char *fmt, va_list ap)
{
    return vfprintf(stdout, fmt, ap);
}

extern "C" int fprintf(FILE *f, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(f, fmt, ap);
    va_end(ap);
    return n;
}

extern "C" int vsprintf(char *buf, const char *fmt, va_list ap)
{
    FILE s;
    string_stream_open(buf, 0x7fffffff, "w", &s);
    int n = vfprintf(&s, fmt, ap);
    *s.ptr = 0;
    return n;
}

extern "C" int sprintf(char *buf, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsprintf(buf, fmt, ap);
    va_end(ap);
    return n;
}

// Room for n - 1 characters and the NUL; the count is the untruncated one.
extern "C" int vsnprintf(char *buf, size_t n, const char *fmt, va_list ap)
{
    FILE s;
    char none;
    string_stream_open(n ? buf : &none, n ? n - 1 : 0, "w", &s);
    int count = vfprintf(&s, fmt, ap);
    if (n)
        *s.ptr = 0;
    return count;
}

extern "C" int snprintf(char *buf, size_t n, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int count = vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return count;
}
