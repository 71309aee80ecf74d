// chgrp: sets the group of files, keeping their owners.
#include "chgrp.h"
#include <errno.h>
#include <grp.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/stat.h>
#include <rt/string.h>

ErrorHook error_hook = warn_message;

enum { GROUP_ID_MAX = 65535 };

static int usage(void)
{
    fputs(message_text("186##Usage: chgrp [-Rf] group file ...\n"), stderr);
    return 2;
}

static unsigned long group_number(const char *text, char **end, int base)
{
    unsigned long v = strtoul(text, end, base);
    if (v > GROUP_ID_MAX || text[0] == '-')
        errno = ERANGE;
    return v;
}

// The group's id from its name or its number: 0, or the exit status.
static int find_group(const char *operand, gid_t *id)
{
    if (struct group *g = getgrnam(operand)) {
        *id = g->gr_gid;
        return 0;
    }
    unsigned long number;
    char *end;
    if (!parse_number_checked(&number, operand, &end, 10, group_number, 0, GROUP_ID_MAX,
                              "3285##Number \"%s\" not in range %lu..%lu"))
        return 1;
    // A number that names no group would fail on every file, with no
    // error of the system's to tell why.
    if (*end || end == operand || !getgrgid((gid_t)number)) {
        fprintf(stderr, message_text("185##%s: group \"%s\" is unknown\n"), program_name, operand);
        return 2;
    }
    *id = (gid_t)number;
    return 0;
}

int main(int argc, char **argv)
{
    program_name = "chgrp";
    setlocale(LC_ALL, "");
    stat_options |= STAT_UID;
    ChgrpRequest request = {};
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "fR")) != -1) {
        if (c == 'f')
            request.quiet = true;
        else if (c == 'R')
            request.recursive = true;
        else
            return usage();
    }
    if (argc - optind < 2)
        return usage();
    request.group_operand = argv[optind];
    int found = find_group(request.group_operand, &request.group);
    if (found != 0)
        return found;
    int status = 0;
    for (int i = optind + 1; i < argc; i++)
        status |= change_operand(&request, argv[i]);
    return status;
}
