// Stand-ins for functions of modules still being built (see standins.h):
// stat and access, rootdir_path and drive_number, the file-time conversion,
// the SidTable and set_privilege.  glob.cpp refers to this file's anchor, so
// the stand-ins are linked wherever the directory group is.  They are plain
// definitions, not weak ones: this linker does not fall back to a weak
// definition from an archive member.  Delete each one when its module lands
// (the link then reports it twice).
#include "standins.h"
#include <rt/fd.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

extern "C" const int dir_standins_anchor = 1;

extern "C" {

unsigned stat_options = 0x17C;

char *rootdir_path(const char *path)
{
    static char buf[MAX_PATH * 2];
    const char *root = getenv("ROOTDIR");
    if (!path || (path[0] != '/' && path[0] != '\\') || !root)
        return (char *)path;
    size_t rl = strlen(root), pl = strlen(path);
    if (rl > 1 && (root[rl - 1] == '/' || root[rl - 1] == '\\'))
        rl--;
    if (rl + pl + 1 > sizeof buf)
        return (char *)path;
    memcpy(buf, root, rl);
    memcpy(buf + rl, path, pl + 1);
    return buf;
}

int drive_number(const char *path)
{
    if (path && path[0] && path[1] == ':') {
        char c = path[0];
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 1;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 1;
        return 0;
    }
    if (path && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\'))
        return 0;
    char cwd[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (n < 2 || n >= sizeof cwd || cwd[1] != ':')
        return 0;
    return drive_number(cwd);
}

time_t dos_to_time(unsigned date, unsigned time)
{
    static const int before[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    int year = (int)(date >> 9) & 127, month = (int)(date >> 5) & 15, day = (int)date & 31;
    if (month < 1 || month > 12)
        month = 1;
    long days = year * 365L + (year + 3) / 4 + before[month - 1] + day - 1 + 3652;
    if ((year % 4) == 0 && month > 2)
        days++;
    return (time_t)(((days * 24 + (time >> 11)) * 60 + ((time >> 5) & 63)) * 60 + 2 * (time & 31));
}

time_t filetime_to_time(const FILETIME *t)
{
    WORD date, time;
    if (!FileTimeToDosDateTime(t, &date, &time))
        return 315532800;
    return dos_to_time(date, time);
}

int stat(const char *path, struct stat *st)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    bool wild = false;
    for (const char *p = path; *p; p++)
        wild = wild || *p == '*' || *p == '?';
    if (!*path || wild) {
        errno = ENOENT;
        return -1;
    }
    memset(st, 0, sizeof *st);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path, &fd);
    DWORD attr;
    st->st_ino = 3;
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        attr = fd.dwFileAttributes;
        st->st_size = (off_t)fd.nFileSizeLow;
        st->st_mtime = filetime_to_time(&fd.ftLastWriteTime);
        st->st_atime = (fd.ftLastAccessTime.dwLowDateTime | fd.ftLastAccessTime.dwHighDateTime)
                           ? filetime_to_time(&fd.ftLastAccessTime) : st->st_mtime;
        st->st_ctime = (fd.ftCreationTime.dwLowDateTime | fd.ftCreationTime.dwHighDateTime)
                           ? filetime_to_time(&fd.ftCreationTime) : st->st_mtime;
    } else {
        DWORD err = GetLastError();
        attr = GetFileAttributesA(path);
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
            return errno_from_code(err);
        st->st_ino = 2;
    }
    mode_t m = (attr & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
    m |= (attr & FILE_ATTRIBUTE_READONLY) ? 0555 | 0x10000 : 0777;
    if (attr & FILE_ATTRIBUTE_HIDDEN)
        m |= 04000;
    if (attr & FILE_ATTRIBUTE_SYSTEM)
        m |= 02000;
    if (attr & FILE_ATTRIBUTE_ARCHIVE)
        m |= 01000;
    if (attr & FILE_ATTRIBUTE_OFFLINE)
        m |= 0x20000;
    if (attr & FILE_ATTRIBUTE_TEMPORARY)
        m |= 0x40000;
    if (attr & FILE_ATTRIBUTE_COMPRESSED)
        m |= 0x80000;
    st->st_mode = m;
    st->st_nlink = 1;
    return 0;
}

int access(const char *path, int mode)
{
    if (mode > 7) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (((mode & 1) && (st.st_mode & 02000)) || ((mode & 2) && !(st.st_mode & 0222))) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

void *sid_table_sid(int id)
{
    return nullptr;
}

int set_privilege(const char *privilege, int enable)
{
    return 0;
}

} // extern "C"

// fdtable.cpp's weak current_umask is not found from fdopen.cpp by this
// linker (the weak definition sits in another archive member); until the
// file-mode module defines it, the mask is 0 here too.
extern "C" mode_t current_umask(void)
{
    return 0;
}
