// permset: revokes, sets and denies access in the DACLs of the objects
// permlist shows, or replaces a DACL by an empty one (-D) or by none (-n).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <sys/stat.h>
#include <rt/dir.h>
#include <rt/message.h>
#include <rt/report.h>
#include "winadmin.h"
#include "permset.h"

PermsetOptions options;

static const char usage_text[] =
    "0##Usage:\tpermset [-t [fsprlkw]] [-Rf] [-D] [-g acl-list] [-d acl-list] [-x user-list] object-name ...\n"
    "\tpermset [-t [fsprlkw]] [-Rf] -n object-name ...\n";

static int usage(void)
{
    fputs(message_text(usage_text), stderr);
    return 2;
}

static int change_walked(const char *path, struct stat *, int kind, int)
{
    switch (kind) {
    case WALK_DIR:
    case WALK_FILE:
        return change_object(path, OBJECT_FILE) && !options.force ? WALK_FAILED : 0;
    case WALK_DIR_UNREADABLE:
        if (options.force)
            return 0;
        error_report("0##!read directory \"%s\"", path);
        return WALK_FAILED;
    case WALK_NO_STAT:
        if (options.force)
            return 0;
        error_report("0##!stat file \"%s\"", path);
        return WALK_FAILED;
    default:
        return 0;
    }
}

static int change_file(const char *name)
{
    struct stat st;
    if (stat(name, &st) != 0) {
        error_report("0##!file \"%s\"", name);
        return 1;
    }
    if (!options.recursive || !S_ISDIR(st.st_mode))
        return change_object(name, OBJECT_FILE);
    int r = tree_walk(name, change_walked);
    if (r < 0)
        error_report("0##fatal error during \"-R\" option");
    return r != 0;
}

static bool options_conflict(void)
{
    bool edits = options.empty_start || options.grant || options.deny || options.revoke;
    if (options.no_dacl && edits)
        return true;
    // Only a named object's DACL can be stored as none; kernel and window
    // objects take a descriptor that always holds one.
    return options.no_dacl && !object_type_is_named(options.type);
}

int main(int argc, char **argv)
{
    program_name = "permset";
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "nt:fRDd:g:x:")) != -1) {
        switch (c) {
        case 'n': options.no_dacl = true; break;
        case 'f': options.force = true; break;
        case 'R': options.recursive = true; break;
        case 'D': options.empty_start = true; break;
        case 'd': options.deny = optarg; break;
        case 'g': options.grant = optarg; break;
        case 'x': options.revoke = optarg; break;
        case 't':
            if (!(options.type = object_type_from_letter(optarg)))
                return usage();
            break;
        default:
            return usage();
        }
    }
    if (optind >= argc)
        return usage();
    if (options_conflict()) {
        if (options.no_dacl && !object_type_is_named(options.type))
            error_report("0##-n does not apply to a %s", object_type_noun(options.type));
        return usage();
    }
    int status = 0;
    for (int i = optind; i < argc; i++) {
        int r = options.type == OBJECT_FILE ? change_file(argv[i]) : change_object(argv[i], options.type);
        if (r)
            status = 1;
    }
    return status;
}
