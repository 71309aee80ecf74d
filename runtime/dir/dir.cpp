// Directory streams over FindFirstFile and FindNextFile.
#include "dir_impl.h"
#include <rt/dir.h>
#include <rt/fd.h>
#include <rt/path.h>
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

static int volume_verdict(const char *root);

// The root of the volume holding path as GetVolumeInformation takes it:
// "x:\" for a drive path, the share and a backslash for a UNC path, else the
// current drive's root.  Formed here rather than through the path module,
// whose reporting would come into every program with start-up globbing.
static char *case_root(const char *path)
{
    char *r;
    if (path && is_path_separator(path[0]) && is_path_separator(path[1])) {
        const char *p = path + 2;
        while (*p && !is_path_separator(*p))
            p++;
        if (!*p)
            return nullptr;
        p++;
        while (*p && !is_path_separator(*p))
            p++;
        size_t n = (size_t)(p - path);
        r = (char *)malloc(n + 2);
        if (!r)
            return nullptr;
        memcpy(r, path, n);
        r[n] = '\\';
        r[n + 1] = 0;
        return r;
    }
    r = (char *)malloc(4);
    if (!r)
        return nullptr;
    if (path && path[0] && path[1] == ':') {
        r[0] = path[0];
    } else {
        char cwd[MAX_PATH + 1];
        DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
        if (n < 2 || n >= sizeof cwd || cwd[1] != ':') {
            free(r);
            return nullptr;
        }
        r[0] = cwd[0];
    }
    memcpy(r + 1, ":\\", 3);
    return r;
}

// The verdict for the last volume asked about: every directory read asks,
// and GetVolumeInformation is slow on network drives.
static char last_root[MAX_PATH];
static int last_verdict;

int volume_case_fold(const char *path)
{
    char *root = case_root(path);
    if (!root)
        return VOLUME_FOLDS_CASE;
    if (last_root[0] && lstrcmpiA(root, last_root) == 0) {
        free(root);
        return last_verdict;
    }
    int verdict = volume_verdict(root);
    if (strlen(root) < sizeof last_root) {
        strcpy(last_root, root);
        last_verdict = verdict;
    }
    free(root);
    return verdict;
}

static int volume_verdict(const char *root)
{
    DWORD max_component = 0, fs_flags = 0;
    char fs_name[32];
    BOOL ok = GetVolumeInformationA(root, nullptr, 0, nullptr, &max_component, &fs_flags, fs_name,
                                    sizeof fs_name);
    if (!ok)
        return VOLUME_FOLDS_CASE;
    if (fs_flags & FS_CASE_IS_PRESERVED)
        return 0;
    if (strcmp(fs_name, "AS400") == 0)
        return 0;
    return max_component == 12 ? VOLUME_FOLDS_CASE : 0;
}

static void lower_in_place(char *s)
{
    for (; *s; s++)
        *s = (char)tolower((unsigned char)*s);
}

static void slashes(char *s)
{
    for (; *s; s++)
        if (*s == '\\')
            *s = '/';
}

void name_for_volume(char *name, const char *path)
{
    if (volume_case_fold(path) == VOLUME_FOLDS_CASE)
        lower_in_place(name);
    slashes(name);
}

DIR *opendir(const char *path)
{
    size_t len = strlen(path);
    if (len > DIR_NAME_MAX) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    DWORD attr = GetFileAttributesA(len ? path : ".");
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return nullptr;
    }
    DIR *d = (DIR *)calloc(1, sizeof(DIR));
    if (!d) {
        errno = ENOMEM;
        return nullptr;
    }
    d->handle = INVALID_HANDLE_VALUE;
    memcpy(d->search, path, len + 1);
    // A bare drive is searched as it is: its current directory.
    bool bare_drive = len == 2 && path[1] == ':';
    if (len && !bare_drive && !is_path_separator(path[len - 1]))
        d->search[len++] = '\\';
    d->search[len] = 0;
    d->dir_length = (int)len;
    return d;
}

// Starts the search; false when it has nothing to give.
static bool dir_start(DIR *d)
{
    memcpy(d->search + d->dir_length, "*.*", 4);
    d->handle = FindFirstFileA(d->search, &d->find);
    d->search[d->dir_length] = 0;
    if (d->handle == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_NO_MORE_FILES)
            errno_from_code(err);
        d->ended = true;
        return false;
    }
    d->lower = volume_case_fold(d->dir_length ? d->search : ".") == VOLUME_FOLDS_CASE;
    return true;
}

struct dirent *readdir(DIR *d)
{
    if (!d || d->ended)
        return nullptr;
    if (d->handle == INVALID_HANDLE_VALUE) {
        if (!dir_start(d))
            return nullptr;
    } else if (!FindNextFileA(d->handle, &d->find)) {
        // A listing cut short by an error must not look complete.
        DWORD err = GetLastError();
        if (err != ERROR_NO_MORE_FILES)
            errno_from_code(err);
        d->ended = true;
        return nullptr;
    }
    d->count++;
    size_t n = strlen(d->find.cFileName);
    if (n >= sizeof d->entry.d_name)
        n = sizeof d->entry.d_name - 1;
    memcpy(d->entry.d_name, d->find.cFileName, n);
    d->entry.d_name[n] = 0;
    if (d->lower)
        lower_in_place(d->entry.d_name);
    slashes(d->entry.d_name);
    return &d->entry;
}

int closedir(DIR *d)
{
    if (!d)
        return 0;
    if (d->handle != INVALID_HANDLE_VALUE)
        FindClose(d->handle);
    free(d);
    return 0;
}

long telldir(DIR *d) { return d ? d->count : 0; }

void seekdir(DIR *d, long position)
{
    if (!d)
        return;
    if (position < d->count) {
        if (d->handle != INVALID_HANDLE_VALUE)
            FindClose(d->handle);
        d->handle = INVALID_HANDLE_VALUE;
        d->ended = false;
        d->count = 0;
    }
    while (d->count < position && readdir(d))
        ;
}

void rewinddir(DIR *d) { seekdir(d, 0); }
