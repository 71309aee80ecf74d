// permlist: prints the DACLs of files (whole trees with -r), services,
// printers, registry keys, shares, kernel objects, window stations and
// desktops.
#include <stdio.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include "winadmin.h"

static struct {
    int type = OBJECT_FILE;
    bool recursive;
    int format_flags;
} options;

static const KernelMessages kernel_messages = { "0##!Kernel object \"%s\"", "0##!xxKernel object \"%s\"" };

static int usage(void)
{
    fputs(message_text("0##Usage: permlist [-t [fsprlkw]] [-rv] object-name ...\n"), stderr);
    return 2;
}

static int show(const char *name, int type)
{
    printf("%s:\n", name);
    // Before any message about the object, which goes to standard error.
    fflush(stdout);
    SecurityObject o;
    int ok = security_object_read(&o, name, type, MAXIMUM_ALLOWED, &kernel_messages);
    if (ok)
        printf("%s\n", acl_to_text(o.name, o.dacl_present, o.dacl, options.format_flags));
    security_object_release(&o);
    return ok ? 0 : 1;
}

static int show_file(const char *path)
{
    return show(path, OBJECT_FILE);
}

int main(int argc, char **argv)
{
    program_name = "permlist";
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "vt:r")) != -1) {
        switch (c) {
        case 'v':
            options.format_flags |= ACL_LONG_NAMES;
            break;
        case 'r':
            options.recursive = true;
            break;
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
    int status = 0;
    for (int i = optind; i < argc; i++) {
        static const FileTreeRequest tree = { show_file, true, false, "-r" };
        bool recursive = options.recursive && options.type == OBJECT_FILE;
        if ((recursive ? file_tree_act(argv[i], &tree) : show(argv[i], options.type)) != 0)
            status = 1;
        fflush(stdout);
    }
    return status;
}
