// sid: prints the security identifier of each account named, or of the
// current user.
#include "sid_text.h"
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

static int usage(void)
{
    fputs(catalog_text(0, "Usage: sid [[domain\\user ...]]\n", "U"), stderr);
    return 2;
}

static int print_sid(const char *account)
{
    char *text = sid_text_alloc(account);
    if (!text) {
        error_report("!User \"%s\"", account);
        return 1;
    }
    printf("%s\n", text);
    free(text);
    return 0;
}

int main(int argc, char **argv)
{
    program_name = "sid";
    setlocale(LC_ALL, "");
    if (getopt(argc, argv, "") != -1)
        return usage();
    if (optind == argc)
        return print_sid(getlogin());
    int status = 0;
    for (int i = optind; i < argc; i++)
        status |= print_sid(argv[i]);
    return status;
}
