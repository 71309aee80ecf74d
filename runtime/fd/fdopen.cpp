// open, creat, lseek, dup, dup2, pipe and unlink over the FdTable.
#include <stdlib.h>
#include <string.h>
#include <stdarg.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/mode.h>
#include <rt/path.h>
#include <rt/users.h>
#include <windows.h>

// The process's file-creation mask lives with the mode functions; this
// stand-in (mask 0) is here because a weak definition only serves callers in
// its own object file with this linker.
extern "C" __attribute__((weak)) mode_t current_umask(void)
{
    return 0;
}

static DWORD share_mode(void)
{
    static DWORD mode;
    if (!mode)
        mode = FILE_SHARE_READ | FILE_SHARE_WRITE | (system_is_nt() ? FILE_SHARE_DELETE : 0);
    return mode;
}

// No write bit means read-only; the other attributes have mode bits of their own.
unsigned long attributes_from_mode(mode_t mode)
{
    DWORD a = 0;
    if (!(mode & 0222))
        a |= FILE_ATTRIBUTE_READONLY;
    if (mode & MODE_HIDDEN)
        a |= FILE_ATTRIBUTE_HIDDEN;
    if (mode & MODE_SYSTEM)
        a |= FILE_ATTRIBUTE_SYSTEM;
    if (mode & MODE_ARCHIVE)
        a |= FILE_ATTRIBUTE_ARCHIVE;
    if (mode & MODE_OFFLINE)
        a |= FILE_ATTRIBUTE_OFFLINE;
    if (mode & MODE_TEMPORARY)
        a |= FILE_ATTRIBUTE_TEMPORARY;
    if (mode & MODE_COMPRESSED)
        a |= FILE_ATTRIBUTE_COMPRESSED;
    return a;
}

extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    const char *name = path;
    if (strcmp(path, "/dev/null") == 0)
        name = "nul";
    else if (strcmp(path, "/dev/tty") == 0)
        name = system_is_nt() ? "CONIN$" : "con";

    DWORD attrs = (flags & O_CREAT) ? attributes_from_mode(mode & ~current_umask()) : 0;
    if (!attrs)
        attrs = FILE_ATTRIBUTE_NORMAL;
    DWORD disposition;
    switch (flags & (O_CREAT | O_TRUNC)) {
    case 0: disposition = OPEN_EXISTING; break;
    case O_CREAT: disposition = OPEN_ALWAYS; break;
    case O_TRUNC: disposition = TRUNCATE_EXISTING; break;
    default: disposition = CREATE_ALWAYS; break;
    }
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
        disposition = CREATE_NEW;

    DWORD access;
    switch (flags & O_ACCMODE) {
    case O_RDONLY: access = GENERIC_READ; break;
    case O_WRONLY: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }

    // Devices always open existing: "x:" names, the device name space
    // ("\\.\" with either slash) and the console.
    size_t len = strlen(name);
    bool device = (len && name[len - 1] == ':') ||
                  (is_path_separator(name[0]) && is_path_separator(name[1]) && name[2] == '.' && is_path_separator(name[3]));
    if (lstrcmpiA(name, "/dev/con") == 0 || lstrcmpiA(name, "con") == 0) {
        device = true;
        if ((flags & O_ACCMODE) == O_RDWR)
            access = GENERIC_READ;
    } else if (system_is_nt() && (lstrcmpiA(name, "conin$") == 0 || lstrcmpiA(name, "conout$") == 0)) {
        device = true;
        access = GENERIC_READ | GENERIC_WRITE;
    }
    if (device)
        disposition = OPEN_EXISTING;
    // A file opened for appending gets the right to append but not to write
    // in place: then NT puts every write at the end of the file atomically,
    // so writers in several processes never overwrite each other's data
    // (seeking to the end before each write, below, leaves a window between
    // the seek and the write).  Truncating needs the full right, and
    // Windows 95 knows only the generic rights.
    if ((flags & O_APPEND) && !(flags & O_TRUNC) && !device && system_is_nt() &&
        (access & GENERIC_WRITE))
        access = (access & ~(DWORD)GENERIC_WRITE) | (FILE_GENERIC_WRITE & ~(DWORD)FILE_WRITE_DATA);

    char *full = nullptr;
    if (strchr(name, '/') || strchr(name, '\\')) {
        DWORD need = GetFullPathNameA(name, 0, nullptr, nullptr);
        if (need && (full = (char *)malloc(need + 1)) != nullptr) {
            char *file_part;
            DWORD got = GetFullPathNameA(name, need + 1, full, &file_part);
            if (got && got <= need)
                name = full;
        }
    }
    DWORD share = share_mode();
    if (flags & O_TEMPORARY) {
        attrs |= FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
        attrs &= ~(DWORD)FILE_ATTRIBUTE_NORMAL;
        share = 0;
    }
    HANDLE h = CreateFileA(name, access, share, nullptr, disposition, attrs, nullptr);
    DWORD err = GetLastError();
    free(full);
    if (h == INVALID_HANDLE_VALUE)
        return errno_from_code(err);
    int fd = fd_alloc(h);
    if (fd < 0) {
        CloseHandle(h);
        return -1;
    }
    if (flags & O_APPEND) {
        // Every write seeks to the end again (see write), so that several
        // writers of one file lose nothing.
        fd_set_append(fd, 1);
        SetFilePointer(h, 0, nullptr, FILE_END);
    }
    return fd;
}

extern "C" int creat(const char *path, mode_t mode)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

static HANDLE usable_handle(int fd)
{
    void *h = fd_handle(fd);
    if (h == FD_FREE)
        errno = ERROR_INVALID_HANDLE;
    return h;
}

extern "C" off_t lseek(int fd, off_t offset, int whence)
{
    HANDLE h = usable_handle(fd);
    if (h == FD_FREE)
        return -1;
    if (GetFileType(h) == FILE_TYPE_PIPE) {
        errno = ESPIPE;
        return -1;
    }
    DWORD pos = SetFilePointer(h, offset, nullptr, (DWORD)whence);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return errno_from_win32();
    return (off_t)pos;
}

// A duplicate with the same access; the placeholder stays itself.  FD_FREE
// with errno set when the system refuses.
void *fd_duplicate(void *h, int inherit)
{
    if (h == FD_ABSENT)
        return h;
    HANDLE self = GetCurrentProcess(), copy;
    if (!DuplicateHandle(self, h, self, &copy, 0, inherit, DUPLICATE_SAME_ACCESS)) {
        errno_from_win32();
        return FD_FREE;
    }
    return copy;
}

extern "C" int dup(int fd)
{
    HANDLE h = usable_handle(fd);
    if (h == FD_FREE)
        return -1;
    HANDLE copy = fd_duplicate(h, 1);
    if (copy == FD_FREE)
        return -1;
    int nfd = fd_alloc(copy);
    if (nfd < 0) {
        if (copy != FD_ABSENT)
            CloseHandle(copy);
        return -1;
    }
    fd_set_append(nfd, fd_get_append(fd));
    fd_set_inherit(nfd, copy != FD_ABSENT);
    return nfd;
}

extern "C" int dup2(int fd, int fd2)
{
    HANDLE h = usable_handle(fd);
    if (h == FD_FREE)
        return -1;
    if (fd2 < 0) {
        errno = ERROR_INVALID_HANDLE;
        return -1;
    }
    HANDLE copy = fd_duplicate(h, 1);
    if (copy == FD_FREE)
        return -1;
    int append = fd_get_append(fd);
    if (fd_install(fd2, copy) < 0) {
        if (copy != FD_ABSENT)
            CloseHandle(copy);
        return -1;
    }
    fd_set_append(fd2, append);
    fd_set_inherit(fd2, copy != FD_ABSENT);
    return fd2;
}

enum { PIPE_BUFFER = 5120 };

extern "C" int pipe(int fds[2])
{
    HANDLE r, w;
    if (!CreatePipe(&r, &w, nullptr, PIPE_BUFFER)) {
        errno = (int)GetLastError();
        return -1;
    }
    fds[0] = fd_alloc(r);
    fds[1] = fds[0] < 0 ? -1 : fd_alloc(w);
    if (fds[1] < 0) {
        if (fds[0] >= 0)
            fd_release(fds[0]);
        CloseHandle(r);
        CloseHandle(w);
        return -1;
    }
    return 0;
}

extern "C" int unlink(const char *path)
{
    // Clear the attributes so that a read-only file can be removed, and put
    // them back when the delete fails.
    DWORD old = GetFileAttributesA(path);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path))
        return 0;
    DWORD err = GetLastError();
    if (old != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(path, old);
    return errno_from_code(err);
}
