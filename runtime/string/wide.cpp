// The wide-string functions that windows.h's inline helpers call.
#include <wchar.h>
#include <stdlib.h>

extern "C" size_t wcslen(const wchar_t *s)
{
    const wchar_t *p = s;
    while (*p)
        p++;
    return (size_t)(p - s);
}

extern "C" wchar_t *wcscpy(wchar_t *dst, const wchar_t *src)
{
    wchar_t *d = dst;
    while ((*d++ = *src++))
        ;
    return dst;
}

extern "C" wchar_t *wcschr(const wchar_t *s, wchar_t c)
{
    for (;; s++) {
        if (*s == c)
            return (wchar_t *)s;
        if (!*s)
            return nullptr;
    }
}

extern "C" wchar_t *wcsrchr(const wchar_t *s, wchar_t c)
{
    const wchar_t *found = nullptr;
    for (;; s++) {
        if (*s == c)
            found = s;
        if (!*s)
            return (wchar_t *)found;
    }
}

extern "C" int wcscmp(const wchar_t *a, const wchar_t *b)
{
    while (*a && *a == *b)
        a++, b++;
    return (int)*a - (int)*b;
}

static wchar_t fold(wchar_t c) { return c >= 'A' && c <= 'Z' ? (wchar_t)(c + 32) : c; }

extern "C" int wcsicmp(const wchar_t *a, const wchar_t *b)
{
    while (*a && fold(*a) == fold(*b))
        a++, b++;
    return (int)fold(*a) - (int)fold(*b);
}

// A wide character is one byte.
extern "C" int wctomb(char *s, wchar_t wc)
{
    if (!s)
        return 0;
    *s = (char)wc;
    return 1;
}

// Copies bytes up to the count, stopping after a NUL; the number copied
// before the NUL.  A NULL destination only counts.
extern "C" size_t mbstowcs(wchar_t *dst, const char *src, size_t n)
{
    size_t i = 0;
    for (; (!dst || i < n) && src[i]; i++)
        if (dst)
            dst[i] = (unsigned char)src[i];
    if (dst && i < n)
        dst[i] = 0;
    return i;
}
