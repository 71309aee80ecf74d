// The directory stream record, shared by the directory functions and the
// tree walk (which takes each entry's status from the search itself).
#ifndef RT_DIR_IMPL_H
#define RT_DIR_IMPL_H

#include <dirent.h>
#include <windows.h>

// The longest directory name opendir accepts; the search path has room for
// it, a separator, "*.*" and the NUL.
constexpr int DIR_NAME_MAX = 256;
constexpr int DIR_SEARCH_SIZE = DIR_NAME_MAX + 1 + 3 + 1;

struct DIR {
    HANDLE handle;             // INVALID_HANDLE_VALUE before the first read
    WIN32_FIND_DATAA find;     // the current entry
    long count;                // entries read so far
    struct dirent entry;
    bool lower;                // the volume folds case: names are lower-cased
    bool ended;                // the search has run out (or failed)
    char search[DIR_SEARCH_SIZE];
    int dir_length;            // length of the directory part of search
};

#endif
