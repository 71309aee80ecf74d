// permset: revokes, sets and denies access in the DACLs of the objects
// permlist shows, or replaces a DACL by an empty one (-D) or by none (-n).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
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

static int change_file(const char *path)
{
    return change_object(path, OBJECT_FILE);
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
        FileTreeRequest tree = { change_file, options.recursive, options.force, "-R" };
        int r = options.type == OBJECT_FILE ? file_tree_act(argv[i], &tree) : change_object(argv[i], options.type);
        if (r)
            status = 1;
    }
    return status;
}
