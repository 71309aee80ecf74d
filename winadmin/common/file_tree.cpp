// The file operands of permlist and permset: one file, or a directory with
// everything below it.
#include <sys/stat.h>
#include <rt/dir.h>
#include <rt/report.h>
#include "winadmin.h"

// The walk's callback has no argument of its own: the request of the walk
// under way.
static const FileTreeRequest *walking;

static int walk_entry(const char *path, struct stat *, int kind, int)
{
    switch (kind) {
    case WALK_DIR:
    case WALK_FILE:
        return walking->act(path) && !walking->quiet ? WALK_FAILED : 0;
    case WALK_DIR_UNREADABLE:
        if (walking->quiet)
            return 0;
        error_report("0##!read directory \"%s\"", path);
        return WALK_FAILED;
    case WALK_NO_STAT:
        if (walking->quiet)
            return 0;
        error_report("0##!stat file \"%s\"", path);
        return WALK_FAILED;
    default:
        return 0;
    }
}

int file_tree_act(const char *name, const FileTreeRequest *request)
{
    struct stat st;
    if (stat(name, &st) != 0) {
        error_report("0##!file \"%s\"", name);
        return 1;
    }
    if (!request->recursive || !S_ISDIR(st.st_mode))
        return request->act(name);
    walking = request;
    int r = tree_walk(name, walk_entry);
    walking = nullptr;
    if (r < 0)
        error_report("0##fatal error during \"%s\" option", request->option);
    return r != 0;
}
