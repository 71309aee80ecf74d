// The C string functions; bytes compare as unsigned values.
#include <string.h>
#include <strings.h>
#include <stdlib.h>
#include <ctype.h>
#include <rt/string.h>

extern "C" size_t strlen(const char *s)
{
    const char *p = s;
    while (*p)
        p++;
    return (size_t)(p - s);
}

extern "C" int strcmp(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    while (*p && *p == *q)
        p++, q++;
    return *p - *q;
}

extern "C" int strncmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; n--, p++, q++) {
        if (*p != *q)
            return *p - *q;
        if (!*p)
            break;
    }
    return 0;
}

// A 256-bit membership map of the bytes of a set (NUL excluded).
struct ByteSet {
    unsigned bits[8];
};

static void byteset_make(ByteSet *m, const char *set)
{
    for (int i = 0; i < 8; i++)
        m->bits[i] = 0;
    for (const unsigned char *t = (const unsigned char *)set; *t; t++)
        m->bits[*t >> 5] |= 1u << (*t & 31);
}

static inline bool byteset_has(const ByteSet *m, unsigned char c)
{
    return (m->bits[c >> 5] >> (c & 31)) & 1;
}

extern "C" size_t strcspn(const char *s, const char *set)
{
    ByteSet m;
    byteset_make(&m, set);
    const unsigned char *p = (const unsigned char *)s;
    while (*p && !byteset_has(&m, *p))
        p++;
    return (size_t)(p - (const unsigned char *)s);
}

extern "C" size_t strspn(const char *s, const char *set)
{
    ByteSet m;
    byteset_make(&m, set);
    const unsigned char *p = (const unsigned char *)s;
    while (*p && byteset_has(&m, *p))
        p++;
    return (size_t)(p - (const unsigned char *)s);
}

extern "C" char *strpbrk(const char *s, const char *set)
{
    s += strcspn(s, set);
    return *s ? (char *)s : nullptr;
}

// Asked for 0, strchr finds the terminating NUL.
extern "C" char *strchr(const char *s, int c)
{
    for (;; s++) {
        if (*s == (char)c)
            return (char *)s;
        if (!*s)
            return nullptr;
    }
}

// Asked for 0, strrchr gives NULL: the terminator is never a match.
extern "C" char *strrchr(const char *s, int c)
{
    const char *found = nullptr;
    if ((char)c == 0)
        return nullptr;
    for (; *s; s++)
        if (*s == (char)c)
            found = s;
    return (char *)found;
}

extern "C" char *strstr(const char *s, const char *sub)
{
    if (!*sub)
        return (char *)s;
    size_t n = strlen(sub);
    for (; (s = strchr(s, *sub)); s++)
        if (!strncmp(s, sub, n))
            return (char *)s;
    return nullptr;
}

extern "C" char *strcpy(char *dst, const char *src)
{
    char *d = dst;
    while ((*d++ = *src++))
        ;
    return dst;
}

// Fills the rest of the count with NULs.
extern "C" char *strncpy(char *dst, const char *src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; i++)
        dst[i] = src[i];
    for (; i < n; i++)
        dst[i] = 0;
    return dst;
}

extern "C" char *strcat(char *dst, const char *src)
{
    strcpy(dst + strlen(dst), src);
    return dst;
}

extern "C" char *strncat(char *dst, const char *src, size_t n)
{
    char *d = dst + strlen(dst);
    while (n-- && *src)
        *d++ = *src++;
    *d = 0;
    return dst;
}

// One saved position per process; the end of the string ends the last token.
static char *strtok_next;

extern "C" char *strtok(char *s, const char *sep)
{
    if (!s)
        s = strtok_next;
    if (!s)
        return nullptr;
    s += strspn(s, sep);
    if (!*s) {
        strtok_next = nullptr;
        return nullptr;
    }
    char *end = s + strcspn(s, sep);
    if (*end) {
        *end = 0;
        strtok_next = end + 1;
    } else {
        strtok_next = nullptr;
    }
    return s;
}

extern "C" char *strdup(const char *s)
{
    size_t n = strlen(s) + 1;
    char *d = (char *)malloc(n);
    if (d)
        memcpy(d, s, n);
    return d;
}

// Case-insensitive compares fold both bytes to upper case through the
// locale's case table.
static inline unsigned fold_upper(unsigned char c)
{
    return (ctype_table[c + 1] & CT_LOWER) ? case_table[c] : c;
}

extern "C" int strcasecmp(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (;; p++, q++) {
        unsigned x = fold_upper(*p), y = fold_upper(*q);
        if (x != y || !x)
            return (int)x - (int)y;
    }
}

extern "C" int strncasecmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; n--, p++, q++) {
        unsigned x = fold_upper(*p), y = fold_upper(*q);
        if (x != y || !x)
            return (int)x - (int)y;
    }
    return 0;
}

extern "C" char *strlower(char *s)
{
    if (!s)
        return s;
    for (unsigned char *p = (unsigned char *)s; *p; p++)
        if (ctype_table[*p + 1] & CT_UPPER)
            *p = case_table[*p];
    return s;
}

// Collation is by byte value.
extern "C" int strcoll(const char *a, const char *b)
{
    return strcmp(a, b);
}

extern "C" size_t strxfrm(char *dst, const char *src, size_t n)
{
    size_t len = strlen(src);
    if (len < n)
        memcpy(dst, src, len + 1);
    return len;
}
