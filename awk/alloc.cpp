// Allocation that cannot fail quietly: out of memory is a diagnostic.
#include "awk.h"
#include <stdlib.h>
#include <string.h>

[[noreturn]] static void out_of_memory()
{
    awkerror(ERR_PLAIN, "7##insufficient memory for string storage");
}

void *awk_alloc(size_t n)
{
    void *p = malloc(n ? n : 1);
    if (!p)
        out_of_memory();
    return p;
}

void *awk_realloc(void *p, size_t n)
{
    void *q = realloc(p, n ? n : 1);
    if (!q)
        out_of_memory();
    return q;
}

char *awk_strndup(const char *s, size_t n)
{
    char *p = (char *)awk_alloc(n + 1);
    memcpy(p, s, n);
    p[n] = 0;
    return p;
}
