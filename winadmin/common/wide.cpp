// Narrow and wide copies for the network functions, which speak UTF-16.
#include "netapi.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <rt/report.h>

[[noreturn]] static void out_of_memory(void)
{
    error_report("0##Insufficient memory");
    exit(1);
}

wchar_t *to_wide_or_exit(const char *text)
{
    wchar_t *wide = to_wide_alloc(text ? text : "");
    if (!wide)
        out_of_memory();
    return wide;
}

char *to_narrow_or_exit(const wchar_t *text)
{
    static const wchar_t empty[1] = { 0 };
    char *narrow = to_narrow_alloc(text ? text : empty);
    if (!narrow)
        out_of_memory();
    return narrow;
}

void print_wide(const char *format, const wchar_t *text)
{
    char *narrow = to_narrow_or_exit(text);
    printf(format, narrow);
    free(narrow);
}
