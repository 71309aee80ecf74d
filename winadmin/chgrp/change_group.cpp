// Changing the group of files and of whole trees.
#include "chgrp.h"
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/dir.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/stat.h>

ChgrpCalls chgrp_calls = { chown };

// The system's code for access denied, which errno carries.
enum { ACCESS_DENIED = 5 };

// The walk's callback has no argument of its own: the request of the walk
// under way.
static const ChgrpRequest *walking;

static int change_file(const ChgrpRequest *request, const char *path, const struct stat *st)
{
    if (chgrp_calls.change_group(path, st->st_uid, request->group) == 0)
        return 0;
    if (request->quiet)
        return 0;
    if (errno == ACCESS_DENIED && st->st_uid == getuid())
        fprintf(stderr, message_text("184##%s: file \"%s\": You are not a member of the %s group\n"),
                program_name, path, request->group_operand);
    else
        warn_errno(message_text("180##file \"%s\""), path);
    return 1;
}

// An entry of the walk has its status from the directory search, which
// gives no owner.
static int walk_entry(const char *path, struct stat *st, int kind, int depth)
{
    switch (kind) {
    case WALK_DIR:
    case WALK_FILE:
        stat_complete(path, st);
        return change_file(walking, path, st) ? WALK_FAILED : 0;
    case WALK_DIR_UNREADABLE:
        if (walking->quiet)
            return 0;
        warn_errno(message_text("189##read directory \"%s\""), path);
        return WALK_FAILED;
    case WALK_NO_STAT:
        if (walking->quiet)
            return 0;
        warn_errno(message_text("188##stat file \"%s\""), path);
        return WALK_FAILED;
    default:
        return 0;
    }
}

static int change_tree(const ChgrpRequest *request, const char *path)
{
    walking = request;
    int result = tree_walk(path, walk_entry);
    walking = nullptr;
    if (result < 0) {
        fprintf(stderr, message_text("181##%s: fatal error during \"-R\" option\n"), program_name);
        return 1;
    }
    return result == 1;
}

int change_operand(const ChgrpRequest *request, const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        warn_errno(message_text("180##file \"%s\""), path);
        return 1;
    }
    if (request->recursive && S_ISDIR(st.st_mode))
        return change_tree(request, path);
    return change_file(request, path, &st);
}
