// shareform: prints the UNC form of each path operand, or with -s its
// server and with -l its server and share (a local drive: "." and the
// drive).  It names itself in no message.
#include "share_forms.h"
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/win32.h>
#include <windows.h>

static unsigned long __stdcall full_path_name(const char *name, unsigned long size, char *buffer, char **file_part)
{
    DWORD n = GetFullPathNameA(name, size, buffer, file_part);
    if (n == 0)
        errno_from_win32();
    return n;
}

static unsigned __stdcall drive_type(const char *root)
{
    return GetDriveTypeA(root);
}

// mpr is bound on first use: only a network drive needs it.
static DllEntry mpr_entries[] = {
    { "WNetGetUniversalNameA", nullptr },
    { nullptr, nullptr },
};

static unsigned long __stdcall universal_name(const char *path, unsigned long level, void *buffer,
                                              unsigned long *size)
{
    if (!load_dll_entries("mpr", mpr_entries))
        return (unsigned long)errno;
    typedef DWORD(WINAPI * Call)(const char *, DWORD, void *, DWORD *);
    return ((Call)mpr_entries[0].address)(path, level, buffer, size);
}

ShareCalls share_calls = { full_path_name, drive_type, universal_name };

static int usage(void)
{
    fputs(catalog_text(0, "Usage: shareform [-s|-l] filename ...\n", "U"), stderr);
    return 2;
}

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    ShareForm form = FORM_WHOLE;
    int c;
    while ((c = getopt(argc, argv, "sl")) != -1) {
        if (c == 's')
            form = FORM_SERVER;
        else if (c == 'l')
            form = FORM_SHARE;
        else
            return usage();
    }
    int status = 0;
    for (int i = optind; i < argc; i++) {
        char *text = share_form_alloc(argv[i], form);
        if (!text) {
            error_report("!file \"%s\"", argv[i]);
            status = 1;
            continue;
        }
        printf("%s\n", text);
        free(text);
    }
    return status;
}
