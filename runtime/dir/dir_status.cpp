// The status of a directory entry as the search returned it, so that a
// caller that reads a directory need not look each entry up again.  Kept
// out of dir.cpp: every program's start-up globbing links that file.
#include "dir_impl.h"
#include <rt/dir.h>
#include <rt/stat.h>
#include <string.h>
#include <sys/stat.h>

int readdir_status(DIR *d, struct stat *st)
{
    memset(st, 0, sizeof *st);
    if (!d || d->handle == INVALID_HANDLE_VALUE || d->ended)
        return -1;
    const WIN32_FIND_DATAA *f = &d->find;
    DWORD a = f->dwFileAttributes;
    mode_t m = (a & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
    m |= (a & FILE_ATTRIBUTE_READONLY) ? 0555 | S_IRDONLY : 0777;
    if (a & FILE_ATTRIBUTE_HIDDEN)
        m |= S_ISUID;
    if (a & FILE_ATTRIBUTE_SYSTEM)
        m |= S_ISGID;
    if (a & FILE_ATTRIBUTE_ARCHIVE)
        m |= S_ISVTX;
    if (a & FILE_ATTRIBUTE_OFFLINE)
        m |= S_IOFFLINE;
    if (a & FILE_ATTRIBUTE_TEMPORARY)
        m |= S_ITEMPORARY;
    if (a & FILE_ATTRIBUTE_COMPRESSED)
        m |= S_ICOMPRESSED;
    st->st_mode = m;
    st->st_ino = 3;
    st->st_nlink = 1;
    st->st_size = (off_t)f->nFileSizeLow;
    const FILETIME *write = &f->ftLastWriteTime;
    const FILETIME *access = (f->ftLastAccessTime.dwLowDateTime | f->ftLastAccessTime.dwHighDateTime)
                                 ? &f->ftLastAccessTime : write;
    const FILETIME *create = (f->ftCreationTime.dwLowDateTime | f->ftCreationTime.dwHighDateTime)
                                 ? &f->ftCreationTime : write;
    if (stat_options & STAT_ATIME)
        st->st_atime = filetime_to_time(access);
    if (stat_options & STAT_MTIME)
        st->st_mtime = filetime_to_time(write);
    if (stat_options & STAT_CTIME)
        st->st_ctime = filetime_to_time(create);
    return 0;
}

int readdir_is_link(DIR *d)
{
    return d && d->handle != INVALID_HANDLE_VALUE && !d->ended &&
           (d->find.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
