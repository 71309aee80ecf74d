// The growable string buffer: see strbuf.h.
#include "strbuf.h"
#include <stdlib.h>
#include <string.h>

StrBuf *strbuf_init(StrBuf *sb)
{
    sb->buf = nullptr;
    sb->len = 0;
    sb->cap = 0;
    return sb;
}

void strbuf_free(StrBuf *sb)
{
    free(sb->buf);
}

static char *grow(StrBuf *sb, unsigned long cap, jmp_buf *escape)
{
    char *p = (char *)realloc(sb->buf, cap);
    if (!p) {
        if (escape)
            longjmp(*escape, 1);
        free(sb->buf);
        sb->buf = nullptr;
        sb->len = 0;
        sb->cap = 0;
        return nullptr;
    }
    sb->buf = p;
    sb->cap = cap;
    return p;
}

char *strbuf_putc(StrBuf *sb, int c, jmp_buf *escape)
{
    // Room for the character and the NUL after it.
    if (sb->cap - sb->len <= 1 && !grow(sb, sb->cap + 32, escape))
        return nullptr;
    sb->buf[sb->len] = (char)c;
    if (c != '\0')
        sb->buf[++sb->len] = '\0';
    return sb->buf;
}

char *strbuf_clear(StrBuf *sb, jmp_buf *escape)
{
    sb->len = 0;
    return strbuf_putc(sb, '\0', escape);
}

char *strbuf_append_mem(StrBuf *sb, const char *s, size_t n, jmp_buf *escape)
{
    if (n >= sb->cap - sb->len && !grow(sb, sb->cap + n + 32, escape))
        return nullptr;
    memcpy(sb->buf + sb->len, s, n);
    sb->len += n;
    sb->buf[sb->len] = '\0';
    return sb->buf;
}

char *strbuf_append(StrBuf *sb, const char *s, jmp_buf *escape)
{
    if (!s)
        return nullptr;
    return strbuf_append_mem(sb, s, strlen(s), escape);
}

char *strbuf_append_uint(StrBuf *sb, unsigned long value, jmp_buf *escape)
{
    unsigned long start = sb->len;
    // Digits go in least significant first, then that run is reversed.
    do {
        if (!strbuf_putc(sb, (int)('0' + value % 10), escape))
            return nullptr;
        value /= 10;
    } while (value);
    for (unsigned long i = start, j = sb->len - 1; i < j; i++, j--) {
        char t = sb->buf[i];
        sb->buf[i] = sb->buf[j];
        sb->buf[j] = t;
    }
    return sb->buf;
}
