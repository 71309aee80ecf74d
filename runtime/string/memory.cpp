// The memory functions GCC may call on its own: memcpy, memmove, memset,
// memcmp; and explicit_bzero beside them.
#include <string.h>
#include <stdint.h>

extern "C" void *memcpy(void *dst, const void *src, size_t n)
{
    void *d = dst;
    asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dst;
}

extern "C" void *memmove(void *dst, const void *src, size_t n)
{
    unsigned char *d = (unsigned char *)dst;
    const unsigned char *s = (const unsigned char *)src;
    if (d <= s || d >= s + n)
        return memcpy(dst, src, n);
    // Overlapping with the destination above the source: copy backwards.
    d += n - 1;
    s += n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dst;
}

extern "C" void *memset(void *dst, int c, size_t n)
{
    void *d = dst;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dst;
}

// The barrier tells the compiler the cleared bytes are read, so the clearing
// of a buffer that is freed or goes out of scope stays.
extern "C" void explicit_bzero(void *p, size_t n)
{
    memset(p, 0, n);
    asm volatile("" : : "r"(p) : "memory");
}

extern "C" int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; n--, p++, q++)
        if (*p != *q)
            return *p - *q;
    return 0;
}

extern "C" void *memchr(const void *s, int c, size_t n)
{
    const unsigned char *p = (const unsigned char *)s;
    for (; n; n--, p++)
        if (*p == (unsigned char)c)
            return (void *)p;
    return nullptr;
}

// Copies up to n bytes, stopping after the stop byte; the place after it, or NULL.
extern "C" void *memccpy(void *dst, const void *src, int c, size_t n)
{
    unsigned char *d = (unsigned char *)dst;
    const unsigned char *s = (const unsigned char *)src;
    for (; n; n--) {
        unsigned char b = *s++;
        *d++ = b;
        if (b == (unsigned char)c)
            return d;
    }
    return nullptr;
}
