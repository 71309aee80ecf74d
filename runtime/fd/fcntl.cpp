// fcntl: descriptor duplication, the inheritance bit and record locks.
#include <stdarg.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <rt/fd.h>
#include <windows.h>

static int bad_argument(void)
{
    errno = EINVAL;
    return -1;
}

// The first descriptor at or above from that is free or beyond the table.
static int first_unused(int from)
{
    int fd = from;
    while (fd >= 0 && fd_handle(fd) != FD_FREE)
        fd++;
    return fd;
}

// Windows keeps no close-on-exec state: the handle is re-duplicated with
// the inheritance the bit asks for and replaces the old one.
static int set_inheritance(int fd, long arg)
{
    bool inherit = !(arg & FD_CLOEXEC);
    int saved = errno;
    void *copy = fd_duplicate(fd_handle(fd), inherit);
    if (copy == FD_FREE) {
        errno = saved;
        return -1;
    }
    int append = fd_get_append(fd);
    fd_install(fd, copy);
    fd_set_append(fd, append);
    fd_set_inherit(fd, inherit && copy != FD_ABSENT);
    return 0;
}

// The absolute start of a lock range.  The end of the file is taken from
// its size, so that the call leaves the file pointer where it was.
static bool lock_start(int fd, const struct flock *lk, DWORD *start)
{
    long base;
    switch (lk->l_whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = lseek(fd, 0, SEEK_CUR);
        if (base < 0)
            return false;
        break;
    case SEEK_END: {
        if (lseek(fd, 0, SEEK_CUR) < 0)   // refuses pipes
            return false;
        DWORD size = GetFileSize(fd_handle(fd), nullptr);
        if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
            errno_from_win32();
            return false;
        }
        base = (long)size;
        break;
    }
    default:
        bad_argument();
        return false;
    }
    *start = (DWORD)(base + lk->l_start);
    return true;
}

// Shared and exclusive locks are not told apart, and nothing waits:
// F_SETLKW fails at once on a held lock as F_SETLK does.
static int record_lock(int fd, int cmd, struct flock *lk)
{
    if (!lk)
        return bad_argument();
    HANDLE h = fd_handle(fd);
    if (h == FD_ABSENT)
        return bad_argument();
    if (cmd == F_GETLK && lk->l_type == F_UNLCK)
        return bad_argument();
    DWORD start;
    if (!lock_start(fd, lk, &start))
        return -1;
    DWORD len = (DWORD)lk->l_len;
    if (cmd == F_GETLK) {
        if (LockFile(h, start, 0, len, 0)) {
            UnlockFile(h, start, 0, len, 0);
            lk->l_type = F_UNLCK;
            return 0;
        }
        DWORD err = GetLastError();
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_LOCK_FAILED)
            return 0;   // someone holds a lock: the record stays as asked
        return errno_from_code(err);
    }
    BOOL ok = lk->l_type == F_UNLCK ? UnlockFile(h, start, 0, len, 0) : LockFile(h, start, 0, len, 0);
    return ok ? 0 : bad_argument();
}

extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    long arg = va_arg(ap, long);
    va_end(ap);
    if (fd_handle(fd) == FD_FREE) {
        errno = EBADF;
        return -1;
    }
    switch (cmd) {
    case F_DUPFD:
        return dup2(fd, first_unused((int)arg));
    case F_GETFD:
        return 0;
    case F_SETFD:
        return set_inheritance(fd, arg);
    case F_GETFL:
        return bad_argument();
    case F_SETFL:
        return 0;
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
        return record_lock(fd, cmd, (struct flock *)arg);
    default:
        return bad_argument();
    }
}
