// Stream positions: the descriptor's position corrected by what the buffer
// holds.  Backward seeks inside the buffered window make no system call.
#include <errno.h>
#include <unistd.h>
#include <rt/stdio.h>

// After a lone CR in text mode the next character has been read to look past
// the CR and is held for the next read: the stream stands one byte before
// what the buffer and the descriptor say.  (LF in held marks a look-ahead
// still running, never a character.)
static long held_bytes(const FILE *f)
{
    return f->held != -1 && f->held != '\n' ? 1 : 0;
}

extern "C" long ftell(FILE *f)
{
    if (!(f->flags & F_INUSE)) {
        errno = EBADF;
        return -1;
    }
    if (f->flags & F_STRING)
        return (long)(f->ptr - f->base) - held_bytes(f);
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0)
        return -1;
    return pos + (long)(f->ptr - f->boundary) - held_bytes(f);
}

extern "C" int fseek(FILE *f, long offset, int whence)
{
    if (!(f->flags & F_INUSE)) {
        errno = EBADF;
        return -1;
    }
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    long held = held_bytes(f);
    if (f->ptr > f->boundary) {
        stream_sync(f);
    } else {
        f->count = 0;
        f->pushed = -1;
        f->flags &= ~F_EOF;
    }
    f->held = -1;
    if (f->flags & F_STRING) {
        errno = ESPIPE;
        return -1;
    }
    long d = offset;
    bool known = true;
    if (whence == SEEK_SET) {
        off_t here = lseek(f->fd, 0, SEEK_CUR);
        known = here >= 0;
        d = offset - here;
    } else if (whence == SEEK_CUR) {
        d = offset + (long)(f->ptr - f->boundary) - held;
        offset = d;
    }
    if (known && f->base && !(f->flags & F_CONSOLE) && whence != SEEK_END && d <= 0 &&
        d >= -(long)(f->boundary - f->window)) {
        f->ptr = f->boundary + d;
        return 0;
    }
    off_t pos = lseek(f->fd, offset, whence);
    if (pos < 0)
        return -1;
    // Emptied, and aligned again on the buffer's windows of the file.
    if (f->base) {
        size_t size = (size_t)(f->end - f->base);
        f->ptr = f->boundary = f->window = f->base + (size_t)pos % size;
    }
    return 0;
}

extern "C" void rewind(FILE *f)
{
    fseek(f, 0, SEEK_SET);
    f->flags &= ~(F_EOF | F_ERR);
}

extern "C" int fgetpos(FILE *f, fpos_t *pos)
{
    long p = ftell(f);
    if (p < 0)
        return -1;
    *pos = p;
    return 0;
}

extern "C" int fsetpos(FILE *f, const fpos_t *pos)
{
    return fseek(f, *pos, SEEK_SET);
}
