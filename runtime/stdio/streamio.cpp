// The slow paths of getc and putc, flushing, and the text-mode translation:
// CR LF outside, LF inside; a lone CR stays; Ctrl-Z never reaches the reader.
#include <errno.h>
#include <unistd.h>
#include <rt/stdio.h>

enum : unsigned char { CR = 13, LF = 10, CTRL_Z = 26 };

// A record that is not open: every operation fails with EBADF.
static int closed_stream(FILE *f)
{
    f->flags |= F_ERR;
    errno = EBADF;
    return EOF;
}

int stream_flush(FILE *f)
{
    if (f->flags & F_STRING)
        return 0;
    f->count = 0;
    if (f->flags & F_LINEBUF)
        stream_pending_lines &= ~stream_bit(f);
    unsigned char *p = f->boundary;
    while (p < f->ptr) {
        ssize_t n = write(f->fd, p, (size_t)(f->ptr - p));
        if (n < 0)
            break;
        p += n;
        // Some devices refuse Ctrl-Z: skip it and write on.
        if (p < f->ptr && *p == CTRL_Z) {
            p++;
            continue;
        }
        if (n == 0)
            break;
    }
    f->boundary = p;
    if (p < f->ptr) {
        f->ptr = p;   // the unwritten rest is discarded
        f->flags |= F_ERR;
        return -1;
    }
    if (f->ptr == f->end)
        f->ptr = f->boundary = f->window = f->base;
    return 0;
}

int stream_drop_input(FILE *f)
{
    if (!f->base || f->ptr >= f->boundary || (f->flags & F_STRING))
        return 0;
    if (lseek(f->fd, -(off_t)(f->boundary - f->ptr), SEEK_CUR) < 0)
        return -1;
    f->boundary = f->ptr;
    f->count = 0;
    return 0;
}

// Unread input on a descriptor that cannot seek back (a pipe, a console) is
// kept: dropping it would lose data the program has not seen yet.
int stream_sync(FILE *f)
{
    if (!(f->flags & F_INUSE))
        return closed_stream(f);
    f->pushed = -1;
    f->flags &= ~F_EOF;
    if (f->ptr < f->boundary)
        stream_drop_input(f);
    else if (f->ptr > f->boundary)
        stream_flush(f);
    return (f->flags & F_ERR) ? -1 : 0;
}

static void flush_pending_lines(void)
{
    for (int i = 0; stream_pending_lines && i < STREAM_MAX; i++)
        if (stream_pending_lines & (1u << i))
            stream_flush(&stream_table[i]);
}

// A read that gave nothing: -1 is an error, 0 the end of the file.
static int read_ended(FILE *f, ssize_t n)
{
    f->flags |= n < 0 ? F_ERR : F_EOF;
    return EOF;
}

// One raw byte from the buffer or the descriptor; in text mode count is cut
// before the next CR or Ctrl-Z so that those come back here.
static int next_raw_byte(FILE *f)
{
    if (!f->base) {
        unsigned char byte;
        ssize_t n = read(f->fd, &byte, 1);
        return n > 0 ? byte : read_ended(f, n);
    }
    if (f->ptr > f->boundary)
        stream_flush(f);
    f->count = (int)(f->boundary - f->ptr);
    if (f->count <= 0) {
        f->count = 0;
        if (f->flags & F_STRING)
            return read_ended(f, 0);
        if (f->boundary >= f->end)
            f->ptr = f->boundary = f->window = f->base;
        ssize_t n = read(f->fd, f->boundary, (size_t)(f->end - f->boundary));
        if (n <= 0)
            return read_ended(f, n);
        f->boundary += n;
        f->count = (int)n;
    }
    f->count--;
    int c = *f->ptr++;
    if (f->flags & F_TEXT) {
        int run = 0;
        while (run < f->count && f->ptr[run] != CR && f->ptr[run] != CTRL_Z)
            run++;
        f->count = run;
    }
    return c;
}

int stream_fill(FILE *f)
{
    if (!(f->flags & F_INUSE))
        return closed_stream(f);
    if (!(f->flags & F_DECIDED))
        stream_alloc_buffer(f);
    if (f->pushed != -1) {
        int c = f->pushed;
        f->pushed = -1;
        return c;
    }
    flush_pending_lines();
    int c;
    if (f->held != -1 && f->held != LF) {
        c = f->held;
        f->held = -1;
    } else {
        c = next_raw_byte(f);
    }
    if (!(f->flags & F_TEXT))
        return c;
    while (c == CTRL_Z)
        c = next_raw_byte(f);
    if (c != CR)
        return c;
    if (f->held == LF)
        return CR;   // inside the look-ahead of an outer CR
    f->held = LF;
    int c2 = stream_fill(f);
    if (c2 == LF) {
        f->held = -1;
        return LF;
    }
    f->held = c2;
    f->count = 0;
    return CR;
}

int stream_flush_put(int c, FILE *f)
{
    if (!(f->flags & F_INUSE))
        return closed_stream(f);
    if (!(f->flags & F_DECIDED))
        stream_alloc_buffer(f);
    f->pushed = -1;
    unsigned char byte = (unsigned char)c;
    if (!f->base) {
        if ((f->flags & F_TEXT) && byte == LF) {
            static const unsigned char cr = CR;
            if (write(f->fd, &cr, 1) <= 0) {
                f->flags |= F_ERR;
                return EOF;
            }
        }
        if (write(f->fd, &byte, 1) > 0 || byte == CTRL_Z)
            return byte;
        f->flags |= F_ERR;
        return EOF;
    }
    if (f->ptr < f->boundary && stream_drop_input(f) != 0) {
        f->boundary = f->ptr;
        f->count = 0;
    }
    if ((f->flags & F_TEXT) && byte == LF && stream_flush_put(CR, f) == EOF)
        return EOF;
    if (f->ptr >= f->end) {
        if (f->flags & F_STRING)
            return byte;
        if (stream_flush(f) != 0)
            return EOF;
    }
    *f->ptr++ = byte;
    f->count = -(int)(f->end - f->ptr);
    if (f->flags & F_LINEBUF) {
        if (byte != LF)
            stream_pending_lines |= stream_bit(f);
        else if (stream_flush(f) != 0)
            return EOF;
    }
    return byte;
}

#undef getc
#undef putc
#undef getchar
#undef putchar

extern "C" int getc(FILE *f) { return stream_getc(f); }
extern "C" int fgetc(FILE *f) { return stream_getc(f); }
extern "C" int getchar(void) { return stream_getc(stdin); }
extern "C" int putc(int c, FILE *f) { return stream_putc(c, f); }
extern "C" int fputc(int c, FILE *f) { return stream_putc(c, f); }
extern "C" int putchar(int c) { return stream_putc(c, stdout); }

extern "C" int ungetc(int c, FILE *f)
{
    if (c == EOF || f->pushed != -1 || !(f->flags & F_INUSE))
        return EOF;
    f->pushed = c & 255;
    f->count = 0;
    return c & 255;
}

// With NULL every open stream is synced; the result tells whether any of them failed.
extern "C" int fflush(FILE *f)
{
    if (f)
        return stream_sync(f);
    int result = 0;
    for (FILE *s = stream_table; s < stream_table + STREAM_MAX; s++)
        if ((s->flags & F_INUSE) && stream_sync(s) != 0)
            result = EOF;
    return result;
}
