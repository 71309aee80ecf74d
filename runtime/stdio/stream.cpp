// The StreamTable: opening, closing and the choice of buffering.
#include <stdlib.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <rt/stdio.h>
#include <rt/startup.h>

#define STD_STREAM(fd) { nullptr, 0, nullptr, nullptr, nullptr, nullptr, fd, F_INUSE | F_TEXT, -1, -1 }

FILE stream_table[STREAM_MAX] = { STD_STREAM(0), STD_STREAM(1), STD_STREAM(2) };
unsigned stream_pending_lines;
unsigned stream_default_mode = F_TEXT;

static_assert(STREAM_MAX <= 32, "the pending set has one bit per record");

unsigned stream_bit(FILE *f)
{
    if (f < stream_table || f >= stream_table + STREAM_MAX)
        return 0;
    return 1u << (f - stream_table);
}

FILE *stream_slot_alloc(void)
{
    for (FILE *f = stream_table; f < stream_table + STREAM_MAX; f++)
        if (!(f->flags & F_INUSE))
            return f;
    errno = EMFILE;
    return nullptr;
}

static void stream_clear(FILE *f, int fd, unsigned flags)
{
    f->ptr = f->boundary = f->base = f->end = f->window = nullptr;
    f->count = 0;
    f->fd = fd;
    f->flags = flags;
    f->pushed = f->held = -1;
}

// In a forked child a stream over a descriptor the child did not inherit
// (the descriptor table has already dropped it) is the parent's: its unread
// input and unwritten output are the parent's to deal with, and its number
// may name another file here once the child opens or duplicates one, which
// a flush at exit would seek or write and the close would close.  The
// record stays taken, over no descriptor and with nothing buffered, until
// its owner closes it.
static void stream_detach(FILE *f)
{
    f->ptr = f->boundary = f->window = f->base;
    f->count = 0;
    f->fd = -1;
    f->pushed = f->held = -1;
    stream_pending_lines &= ~stream_bit(f);
}

static void stream_fork_reset(void)
{
    for (FILE *f = stream_table; f < stream_table + STREAM_MAX; f++)
        if ((f->flags & (F_INUSE | F_STRING)) == F_INUSE && f->fd >= 0 &&
            fd_handle(f->fd) == FD_FREE)
            stream_detach(f);
}

FILE *stream_setup(const char *path, const char *mode, FILE *f, int fd)
{
    fork_child_reset_add(stream_fork_reset);
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
        errno = EINVAL;
        return nullptr;
    }
    char m1 = mode[1], m2 = m1 ? mode[2] : 0;
    unsigned translation = stream_default_mode & F_TEXT;
    if (m1 == 't' || m2 == 't')
        translation = F_TEXT;
    else if (m1 == 'b' || m2 == 'b')
        translation = 0;
    int flags;
    if (m1 == '+' || m2 == '+')
        flags = O_RDWR;
    else
        flags = mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    if (fd < 0) {
        if (!path) {
            errno = EINVAL;
            return nullptr;
        }
        fd = open(path, flags, 0666);
        if (fd < 0)
            return nullptr;
    }
    stream_clear(f, fd, translation | F_INUSE);
    return f;
}

extern "C" FILE *fopen(const char *path, const char *mode)
{
    FILE *f = stream_slot_alloc();
    return f ? stream_setup(path, mode, f, -1) : nullptr;
}

extern "C" FILE *fdopen(int fd, const char *mode)
{
    FILE *f = stream_slot_alloc();
    if (!f)
        return nullptr;
    if (fd < 0) {
        errno = EBADF;
        return nullptr;
    }
    return stream_setup(nullptr, mode, f, fd);
}

extern "C" int fclose(FILE *f)
{
    if (!f || !(f->flags & F_INUSE)) {
        errno = EBADF;
        return EOF;
    }
    int result = stream_sync(f);
    if (!(f->flags & F_STRING) && f->fd >= 0 && close(f->fd) != 0)
        result = EOF;
    if (f->flags & F_OWNBUF)
        free(f->base);
    stream_pending_lines &= ~stream_bit(f);
    stream_clear(f, -1, 0);
    return result;
}

// A null path keeps the descriptor and only changes the mode.
extern "C" FILE *freopen(const char *path, const char *mode, FILE *f)
{
    if (!f || f < stream_table || f >= stream_table + STREAM_MAX) {
        errno = EBADF;
        return nullptr;
    }
    int fd = -1;
    if (!path && (f->flags & F_INUSE)) {
        stream_sync(f);
        fd = f->fd;
        if (f->flags & F_OWNBUF)
            free(f->base);
        stream_pending_lines &= ~stream_bit(f);
        stream_clear(f, -1, 0);
    } else if (f->flags & F_INUSE) {
        fclose(f);
    }
    if (!path && fd < 0) {
        errno = EBADF;
        return nullptr;
    }
    return stream_setup(path, mode, f, fd);
}

void stdio_close_all(void)
{
    for (FILE *f = stream_table; f < stream_table + STREAM_MAX; f++)
        if (f->flags & F_INUSE)
            fclose(f);
}

// The buffer covers the file in windows aligned on multiples of its size.
extern "C" int setvbuf(FILE *f, char *buf, int mode, size_t size)
{
    stdio_exit_hook = stdio_close_all;
    if (!f || (f->flags & (F_INUSE | F_DECIDED)) != F_INUSE)
        return -1;
    if (mode != _IONBF && mode != _IOLBF && mode != _IOFBF)
        return -1;
    if (mode == _IONBF) {
        f->flags |= (unsigned)mode;
        return 0;
    }
    if (size == 0 || size > 0x7fffffff)
        return -1;
    if (!buf) {
        buf = (char *)malloc(size);
        if (!buf)
            return -1;
        f->flags |= F_OWNBUF;
    }
    f->flags |= (unsigned)mode;
    f->base = (unsigned char *)buf;
    f->end = f->base + size;
    off_t offset = (f->flags & F_STRING) ? 0 : lseek(f->fd, 0, SEEK_CUR);
    if (offset < 0)
        offset = 0;
    f->ptr = f->boundary = f->window = f->base + (size_t)offset % size;
    f->count = 0;
    return 0;
}

extern "C" void setbuf(FILE *f, char *buf)
{
    if (buf)
        setvbuf(f, buf, _IOFBF, BUFSIZ);
    else
        setvbuf(f, nullptr, _IONBF, 0);
}

// Without memory for a buffer the stream goes unbuffered rather than
// trying again on every byte.
void stream_alloc_buffer(FILE *f)
{
    if (isatty(f->fd))
        f->flags |= F_CONSOLE;
    else
        f->flags &= ~F_CONSOLE;
    int mode = (f == stderr || (f->flags & F_CONSOLE)) ? _IOLBF : _IOFBF;
    if (setvbuf(f, nullptr, mode, BUFSIZ) != 0)
        setvbuf(f, nullptr, _IONBF, 0);
}

extern "C" int feof(FILE *f) { return (f->flags & F_EOF) != 0; }
extern "C" int ferror(FILE *f) { return (f->flags & F_ERR) != 0; }
extern "C" void clearerr(FILE *f) { f->flags &= ~(F_EOF | F_ERR); }
extern "C" int fileno(FILE *f)
{
    if (!(f->flags & F_INUSE) || (f->flags & F_STRING)) {
        errno = EBADF;
        return -1;
    }
    return f->fd;
}
