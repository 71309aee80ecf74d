// The FdTable: POSIX descriptors over Win32 handles.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <signal.h>
#include <sys/types.h>
#include <windows.h>

FdTable fd_table;
volatile int interrupted_flag;

enum { FD_INITIAL_SLOTS = 10 };

// In a forked child, descriptors whose handles it did not inherit are
// dropped without closing: their values belong to the parent and may name
// nothing, or another object, here.  The inheritable ones kept their values.
static void fd_fork_reset(void)
{
    for (int fd = 3; fd < fd_table.count; fd++) {
        void *h = fd_table.slots[fd];
        if (h != FD_FREE && (h == FD_ABSENT || !(fd_table.flags[fd] & FDF_INHERIT)))
            fd_release(fd);
    }
}

int fdtable_init(void)
{
    fd_table.slots = (void **)calloc(FD_INITIAL_SLOTS, sizeof(void *));
    fd_table.flags = (unsigned char *)calloc(FD_INITIAL_SLOTS, 1);
    if (!fd_table.slots || !fd_table.flags)
        return -1;
    fd_table.count = FD_INITIAL_SLOTS;
    fd_table.slots[0] = GetStdHandle(STD_INPUT_HANDLE);
    fd_table.slots[1] = GetStdHandle(STD_OUTPUT_HANDLE);
    fd_table.slots[2] = GetStdHandle(STD_ERROR_HANDLE);
    for (int fd = 0; fd < 3; fd++) {
        DWORD info;
        void *h = fd_table.slots[fd];
        if (h != FD_FREE && h != FD_ABSENT && GetHandleInformation(h, &info) &&
            (info & HANDLE_FLAG_INHERIT))
            fd_table.flags[fd] = FDF_INHERIT;
    }
    fork_child_reset_add(fd_fork_reset);
    return 0;
}

void fd_close_all(void)
{
    for (int fd = 3; fd < fd_table.count; fd++) {
        void *h = fd_table.slots[fd];
        if (h != FD_FREE && h != FD_ABSENT)
            CloseHandle(h);
    }
    free(fd_table.slots);
    free(fd_table.flags);
    fd_table.slots = nullptr;
    fd_table.flags = nullptr;
    fd_table.count = 0;
}

static bool fd_grow(int count)
{
    void **s = (void **)realloc(fd_table.slots, count * sizeof(void *));
    if (!s) {
        errno = ERROR_TOO_MANY_OPEN_FILES;
        return false;
    }
    fd_table.slots = s;
    unsigned char *f = (unsigned char *)realloc(fd_table.flags, count);
    if (!f) {
        errno = ERROR_TOO_MANY_OPEN_FILES;
        return false;
    }
    fd_table.flags = f;
    memset(s + fd_table.count, 0, (count - fd_table.count) * sizeof(void *));
    memset(f + fd_table.count, 0, count - fd_table.count);
    fd_table.count = count;
    return true;
}

int fd_alloc(void *handle)
{
    for (int fd = 0; fd < fd_table.count; fd++)
        if (fd_table.slots[fd] == FD_FREE) {
            fd_table.slots[fd] = handle;
            fd_table.flags[fd] = 0;
            return fd;
        }
    int fd = fd_table.count;
    if (!fd_grow(fd + 1))
        return -1;
    fd_table.slots[fd] = handle;
    return fd;
}

int fd_install(int fd, void *handle)
{
    if (fd < 0) {
        errno = ERROR_INVALID_HANDLE;
        return -1;
    }
    if (fd >= fd_table.count && !fd_grow(fd + 1))
        return -1;
    void *old = fd_table.slots[fd];
    if (old != FD_FREE && old != FD_ABSENT)
        CloseHandle(old);
    fd_table.slots[fd] = handle;
    fd_table.flags[fd] = 0;
    return fd;
}

int fd_release(int fd)
{
    if (fd < 0 || fd >= fd_table.count || fd_table.slots[fd] == FD_FREE)
        return -1;
    fd_table.slots[fd] = FD_FREE;
    fd_table.flags[fd] = 0;
    return 0;
}

static void fd_set_flag(int fd, unsigned char flag, int on)
{
    if (fd < 0 || fd >= fd_table.count)
        return;
    if (on)
        fd_table.flags[fd] |= flag;
    else
        fd_table.flags[fd] &= (unsigned char)~flag;
}

void fd_set_append(int fd, int on) { fd_set_flag(fd, FDF_APPEND, on); }
void fd_set_inherit(int fd, int on) { fd_set_flag(fd, FDF_INHERIT, on); }
int fd_get_append(int fd) { return fd >= 0 && fd < fd_table.count && (fd_table.flags[fd] & FDF_APPEND); }
int fd_get_inherit(int fd) { return fd >= 0 && fd < fd_table.count && (fd_table.flags[fd] & FDF_INHERIT); }

void *fd_handle(int fd)
{
    if (fd < 0 || fd >= fd_table.count)
        return FD_FREE;
    return fd_table.slots[fd];
}

int errno_from_code(unsigned long code)
{
    switch (code) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        errno = ERROR_FILE_NOT_FOUND;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    case ERROR_DIRECTORY:
        errno = ERROR_PATH_NOT_FOUND;
        break;
    case ERROR_FILE_EXISTS:
        errno = ERROR_ALREADY_EXISTS;
        break;
    default:
        errno = (int)code;
    }
    return -1;
}

int errno_from_win32(void)
{
    return errno_from_code(GetLastError());
}

// A descriptor that is negative, beyond the table or free is bad.
static HANDLE checked_handle(int fd)
{
    void *h = fd_handle(fd);
    if (h == FD_FREE)
        errno = ERROR_INVALID_HANDLE;
    return h;
}

extern "C" ssize_t read(int fd, void *buf, size_t n)
{
    HANDLE h = checked_handle(fd);
    if (h == FD_FREE || h == FD_ABSENT)
        return -1;
    interrupted_flag = 0;
    DWORD got = 0;
    if (!ReadFile(h, buf, (DWORD)n, &got, nullptr)) {
        DWORD err = GetLastError();
        if (interrupted_flag) {
            interrupted_flag = 0;
            errno = EINTR;
            return -1;
        }
        if (got)
            return (ssize_t)got;
        if (err == ERROR_BROKEN_PIPE)
            return 0;
        return errno_from_code(err);
    }
    if (got == 0) {
        Sleep(0);   // lets the console control thread finish a Ctrl-C that ended the read
        if (interrupted_flag) {
            interrupted_flag = 0;
            errno = EINTR;
            return -1;
        }
    }
    return (ssize_t)got;
}

// Appending writers of one file, in any of our processes, take turns: a
// lock on a byte far beyond any real end of file is held from the seek to
// the end until the write is done, so no two writes land at the same end.
// LockFile exists on every Windows (LockFileEx does not on 95), so a busy
// lock is waited for by trying again.  Handles that cannot be locked
// (pipes, devices) append without it.
enum : DWORD { APPEND_LOCK_LOW = 0xFFFFFFFEu, APPEND_LOCK_HIGH = 0x7FFFFFFFu };

static bool append_lock(HANDLE h)
{
    for (int tries = 0; tries < 20000; tries++) {
        if (LockFile(h, APPEND_LOCK_LOW, APPEND_LOCK_HIGH, 1, 0))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return false;
        Sleep(tries < 16 ? 0 : 1);
    }
    return false;
}

extern "C" ssize_t write(int fd, const void *buf, size_t n)
{
    HANDLE h = checked_handle(fd);
    if (h == FD_FREE || h == FD_ABSENT)
        return -1;
    bool locked = false;
    if (fd_table.flags[fd] & FDF_APPEND) {
        locked = append_lock(h);
        SetFilePointer(h, 0, nullptr, FILE_END);
    }
    DWORD put = 0;
    BOOL ok = WriteFile(h, buf, (DWORD)n, &put, nullptr);
    DWORD write_error = ok ? 0 : GetLastError();
    if (locked)
        UnlockFile(h, APPEND_LOCK_LOW, APPEND_LOCK_HIGH, 1, 0);
    if (!ok) {
        DWORD err = write_error;
        // 109 and 233, and 232 which is what Windows reports for a pipe
        // whose reader has gone.
        if (err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA || err == ERROR_PIPE_NOT_CONNECTED)
            raise(SIGPIPE);
        return errno_from_code(err);
    }
    return (ssize_t)put;
}

extern "C" int close(int fd)
{
    HANDLE h = checked_handle(fd);
    if (h == FD_FREE)
        return -1;
    if (h != FD_ABSENT && !CloseHandle(h))
        return errno_from_win32();
    fd_table.slots[fd] = FD_FREE;
    fd_table.flags[fd] = 0;
    return 0;
}

extern "C" int isatty(int fd)
{
    HANDLE h = fd_handle(fd);
    DWORD mode;
    return h != FD_FREE && h != FD_ABSENT && GetConsoleMode(h, &mode) ? 1 : 0;
}

void std_handles_from_fds(void)
{
    SetStdHandle(STD_INPUT_HANDLE, fd_handle(0));
    SetStdHandle(STD_OUTPUT_HANDLE, fd_handle(1));
    SetStdHandle(STD_ERROR_HANDLE, fd_handle(2));
}
