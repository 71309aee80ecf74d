// tree_walk: visits a file or a directory tree, files of a directory before
// its subdirectories, each entry's status taken from the directory search.
#include "dir_impl.h"
#include <rt/dir.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/users.h>

int tree_walk_follow_reparse;

// The longest path (directory part and name) an entry may have.
constexpr size_t WALK_PATH_MAX = 258;

struct Walk {
    TreeWalkCallback callback;
    char *path;
    size_t cap;
};

struct Subdir {
    char *name;
    struct stat st;
    bool reparse;
};

// The next entry; at the end *err is 0, or errno when the listing failed.
static struct dirent *next_entry(DIR *d, int *err)
{
    errno = 0;
    struct dirent *e = readdir(d);
    *err = e ? 0 : errno;
    return e;
}

static bool walk_room(Walk *w, size_t need)
{
    if (need <= w->cap)
        return true;
    size_t cap = w->cap * 2 > need ? w->cap * 2 : need;
    char *p = (char *)realloc(w->path, cap);
    if (!p)
        return false;
    w->path = p;
    w->cap = cap;
    return true;
}

// Appends "/name" (no separator after "/", "\" or ":"); the new length, or
// 0 when the path would be too long (errno -2) or memory ran out (-1 in *abort).
static size_t walk_append(Walk *w, size_t len, const char *name, bool *abort)
{
    bool sep = len > 0 && !is_path_separator(w->path[len - 1]) && w->path[len - 1] != ':';
    size_t n = strlen(name);
    size_t total = len + sep + n;
    if (total > WALK_PATH_MAX) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (!walk_room(w, total + 1)) {
        *abort = true;
        return 0;
    }
    if (sep)
        w->path[len] = '/';
    memcpy(w->path + len + sep, name, n + 1);
    return total;
}

static int visit(Walk *w, size_t len, struct stat *st, int depth, bool reparse);

// The answer to a visit that is not WALK_DIR_PRE or WALK_DIR.
static int plain_answer(int r) { return r == WALK_ABORT ? -1 : r == WALK_FAILED ? 1 : 0; }

static void free_subdirs(Subdir *list, size_t n)
{
    for (size_t i = 0; i < n; i++)
        free(list[i].name);
    free(list);
}

static int visit_directory(Walk *w, size_t len, struct stat *st, int depth)
{
    int failed = 0;
    int r = w->callback(w->path, st, WALK_DIR_PRE, depth);
    if (r == WALK_ABORT)
        return -1;
    if (r == WALK_SKIP)
        return 0;
    if (r == WALK_SKIP_FAILED)
        return 1;
    if (r == WALK_FAILED)
        failed = 1;

    // opendir only checks the name: a directory that cannot be listed shows
    // itself at the first read.
    DIR *d = opendir(w->path);
    int list_error = 0;
    struct dirent *e = d ? next_entry(d, &list_error) : nullptr;
    if (d && list_error) {
        closedir(d);
        d = nullptr;
        errno = list_error;
    }
    if (!d) {
        r = plain_answer(w->callback(w->path, st, WALK_DIR_UNREADABLE, depth));
        return r < 0 ? -1 : (r | failed);
    }
    r = w->callback(w->path, st, WALK_DIR, depth);
    if (r == WALK_ABORT || r == WALK_SKIP || r == WALK_SKIP_FAILED) {
        closedir(d);
        return r == WALK_ABORT ? -1 : r == WALK_SKIP ? failed : 1;
    }
    if (r == WALK_FAILED)
        failed = 1;

    struct stat dir_st = *st;
    Subdir *subs = nullptr;
    size_t nsubs = 0, capsubs = 0;
    bool list_ok = true;
    int result = 0;
    for (; e; e = next_entry(d, &list_error)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        bool abort = false;
        size_t n = walk_append(w, len, e->d_name, &abort);
        if (abort) {
            result = -1;
            break;
        }
        struct stat est;
        bool reparse = false;
        // An entry whose path cannot be formed (reported by its name alone)
        // or whose status cannot be completed has no status.
        const char *no_status = nullptr;
        if (!n) {
            w->path[len] = 0;
            memset(&est, 0, sizeof est);
            no_status = e->d_name;
        } else {
            readdir_status(d, &est);
            reparse = readdir_is_link(d) != 0;
            if (stat_complete(w->path, &est) != 0)
                no_status = w->path;
        }
        if (no_status) {
            r = w->callback(no_status, &est, WALK_NO_STAT, depth + 1);
            w->path[len] = 0;
            if (r == WALK_ABORT) {
                result = -1;
                break;
            }
            if (r == WALK_FAILED)
                failed = 1;
            continue;
        }
        if (S_ISDIR(est.st_mode) && list_ok) {
            if (nsubs == capsubs) {
                size_t cap = capsubs ? capsubs * 2 : 8;
                Subdir *v = (Subdir *)realloc(subs, cap * sizeof(Subdir));
                if (v) {
                    subs = v;
                    capsubs = cap;
                }
            }
            char *copy = nsubs < capsubs ? strdup(e->d_name) : nullptr;
            if (copy) {
                subs[nsubs].name = copy;
                subs[nsubs].st = est;
                subs[nsubs].reparse = reparse;
                nsubs++;
                w->path[len] = 0;
                continue;
            }
            list_ok = false;   // no memory for the list: visit subdirectories at once
        }
        r = visit(w, n, &est, depth + 1, reparse);
        w->path[len] = 0;
        if (r < 0) {
            result = -1;
            break;
        }
        failed |= r;
    }
    closedir(d);
    w->path[len] = 0;
    // A listing that broke off is reported, and what was read is still visited.
    if (result == 0 && list_error) {
        errno = list_error;
        r = plain_answer(w->callback(w->path, st, WALK_DIR_UNREADABLE, depth));
        if (r < 0)
            result = -1;
        failed |= r;
    }

    for (size_t i = 0; i < nsubs && result == 0; i++) {
        bool abort = false;
        size_t n = walk_append(w, len, subs[i].name, &abort);
        if (abort || !n) {
            result = -1;
            break;
        }
        r = visit(w, n, &subs[i].st, depth + 1, subs[i].reparse);
        w->path[len] = 0;
        if (r < 0)
            result = -1;
        else
            failed |= r;
    }
    free_subdirs(subs, nsubs);
    if (result < 0)
        return -1;
    r = w->callback(w->path, &dir_st, WALK_DIR_POST, depth);
    if (r == WALK_ABORT)
        return -1;
    if (r == WALK_FAILED)
        failed = 1;
    return failed;
}

// A directory that is a reparse point (junction, symbolic link) is visited
// as a leaf unless following them was asked for: a link to an ancestor
// cannot loop, and nothing outside the tree is reached.
static int visit(Walk *w, size_t len, struct stat *st, int depth, bool reparse)
{
    if (!S_ISDIR(st->st_mode) || (reparse && !tree_walk_follow_reparse))
        return plain_answer(w->callback(w->path, st, WALK_FILE, depth));
    return visit_directory(w, len, st, depth);
}

int tree_walk(const char *path, TreeWalkCallback callback)
{
    Walk w = { callback, nullptr, 0 };
    size_t len = strlen(path);
    if (!walk_room(&w, len + 64))
        return -1;
    memcpy(w.path, path, len + 1);
    struct stat st;
    int r;
    if (stat(path, &st) != 0) {
        r = plain_answer(callback(w.path, &st, WALK_NO_STAT, 0));
    } else {
        DWORD attr = GetFileAttributesA(path);
        bool reparse = attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT);
        r = visit(&w, len, &st, 0, reparse);
    }
    free(w.path);
    return r;
}
