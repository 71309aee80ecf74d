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
    return stat_from_search(&d->find, st);
}

int readdir_is_link(DIR *d)
{
    return d && d->handle != INVALID_HANDLE_VALUE && !d->ended &&
           (d->find.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
