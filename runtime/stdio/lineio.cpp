// Line and block I/O over the getc and putc paths: whole runs are copied
// while the buffer allows, every other byte takes the slow path.
#include <string.h>
#include <errno.h>
#include <rt/stdio.h>

// Copies up to n buffered input bytes, stopping after stop (when not -1).
static size_t take_run(FILE *f, unsigned char *out, size_t n, int stop, bool *stopped)
{
    size_t k = f->count > 0 ? (size_t)f->count : 0;
    if (k > n)
        k = n;
    if (stop >= 0) {
        if (const void *at = memchr(f->ptr, stop, k)) {
            k = (size_t)((const unsigned char *)at - f->ptr) + 1;
            *stopped = true;
        }
    }
    memcpy(out, f->ptr, k);
    f->ptr += k;
    f->count -= (int)k;
    return k;
}

extern "C" char *fgets(char *buf, int n, FILE *f)
{
    if (n <= 0)
        return nullptr;
    unsigned char *out = (unsigned char *)buf;
    size_t left = (size_t)n - 1, got = 0;
    bool line_end = false;
    while (got < left && !line_end) {
        if (f->count > 0) {
            got += take_run(f, out + got, left - got, '\n', &line_end);
            continue;
        }
        int c = stream_fill(f);
        if (c == EOF) {
            if (got == 0)
                return nullptr;
            break;
        }
        out[got++] = (unsigned char)c;
        line_end = c == '\n';
    }
    out[got] = 0;
    return buf;
}

extern "C" size_t fread(void *buf, size_t size, size_t n, FILE *f)
{
    if (size == 0 || n == 0)
        return 0;
    if (n > (size_t)-1 / size) {
        errno = EINVAL;
        return 0;
    }
    size_t want = size * n, got = 0;
    unsigned char *out = (unsigned char *)buf;
    bool unused = false;
    while (got < want) {
        if (f->count > 0) {
            got += take_run(f, out + got, want - got, -1, &unused);
            continue;
        }
        int c = stream_fill(f);
        if (c == EOF)
            break;
        out[got++] = (unsigned char)c;
    }
    return got / size;
}

// Writes n bytes; the bytes the fast path takes are stored in runs.
static size_t put_bytes(const unsigned char *s, size_t n, FILE *f)
{
    size_t done = 0;
    while (done < n) {
        if (f->count < 0 && s[done] != '\n') {
            size_t room = (size_t)-f->count, k = 0;
            while (k < room && done + k < n && s[done + k] != '\n')
                k++;
            memcpy(f->ptr, s + done, k);
            f->ptr += k;
            f->count += (int)k;
            done += k;
            continue;
        }
        if (stream_flush_put(s[done], f) == EOF)
            break;
        done++;
    }
    return done;
}

extern "C" size_t fwrite(const void *buf, size_t size, size_t n, FILE *f)
{
    if (size == 0 || n == 0)
        return 0;
    if (n > (size_t)-1 / size) {
        errno = EINVAL;
        return 0;
    }
    return put_bytes((const unsigned char *)buf, size * n, f) / size;
}

extern "C" int fputs(const char *s, FILE *f)
{
    size_t n = strlen(s);
    return put_bytes((const unsigned char *)s, n, f) == n ? 0 : EOF;
}

extern "C" int puts(const char *s)
{
    int r = fputs(s, stdout);
    if (stream_putc('\n', stdout) == EOF)
        r = EOF;
    return r;
}

// Copies the bytes getc would give from the buffer, up to and including a
// newline or NUL, through local pointers: a byte-at-a-time getc through f
// must store f's fields at every byte, since buf may alias them.
static int take_buffered(FILE *f, char *dst, int room)
{
    int n = f->count < room ? f->count : room;
    const unsigned char *p = f->ptr, *stop = p + n;
    while (p < stop) {
        unsigned char c = *p++;
        *dst++ = (char)c;
        if (c == '\n' || c == 0)
            break;
    }
    int taken = (int)(p - f->ptr);
    f->ptr += taken;
    f->count -= taken;
    return taken;
}

int read_line_status(char *buf, int len, FILE *f)
{
    if (len <= 0)
        return LINE_FULL;
    int got = 0;
    for (;;) {
        if (got >= len - 1) {
            buf[got] = 0;
            return LINE_FULL;
        }
        if (f->count > 0) {
            got += take_buffered(f, buf + got, len - 1 - got);
            if (buf[got - 1] == 0)
                return LINE_NUL;
            if (buf[got - 1] == '\n') {
                buf[got] = 0;
                return LINE_OK;
            }
            continue;
        }
        int c = stream_getc(f);
        if (c == EOF) {
            buf[got] = 0;
            if (f->flags & F_ERR)
                return LINE_ERROR;
            return got ? LINE_PARTIAL : LINE_EOF;
        }
        buf[got] = (char)c;
        if (c == 0)
            return LINE_NUL;
        got++;
        if (c == '\n') {
            buf[got] = 0;
            return LINE_OK;
        }
    }
}
