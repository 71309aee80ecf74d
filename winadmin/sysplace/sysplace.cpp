// sysplace: prints the Windows, system (-s) or temporary (-t) directory
// with "/" separators and no trailing "/".
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>

ErrorHook error_hook = fatal_message;

static int usage(void)
{
    fputs(catalog_text(0, "Usage: sysplace [-st]\n", "U"), stderr);
    return 2;
}

// The three calls answer the same way: given too small a buffer, the size
// it takes; given a large enough one, the length written.
static unsigned get_directory(char which, char *buffer, unsigned size)
{
    switch (which) {
    case 's': return GetSystemDirectoryA(buffer, size);
    case 't': return GetTempPathA(size, buffer);
    default: return GetWindowsDirectoryA(buffer, size);
    }
}

int main(int argc, char **argv)
{
    program_name = "sysplace";
    setlocale(LC_ALL, "");
    char which = 'w';
    bool system = false, temporary = false;
    int c;
    while ((c = getopt(argc, argv, "ts")) != -1) {
        if (c == 's')
            system = true;
        else if (c == 't')
            temporary = true;
        else
            return usage();
    }
    if (optind < argc)
        return usage();
    if (system && temporary)
        error_report("-s and -t options are mutually exclusive");
    which = system ? 's' : temporary ? 't' : 'w';
    unsigned size = get_directory(which, nullptr, 0);
    if (size == 0) {
        errno_from_win32();
        error_report("!Unexpected error");
    }
    char *dir = (char *)malloc(size + 1);
    if (!dir) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        error_report("!Insufficient memory");
    }
    unsigned n = get_directory(which, dir, size + 1);
    if (n == 0 || n > size) {
        errno_from_win32();
        error_report("!Unexpected error");
    }
    dir[n] = 0;
    for (char *p = dir; *p; p++)
        if (*p == '\\')
            *p = '/';
    while (n > 0 && dir[n - 1] == '/')
        dir[--n] = 0;
    printf("%s\n", dir);
    return 0;
}
