// Helpers the process modules share.
#ifndef PROC_IMPL_H
#define PROC_IMPL_H

#include <string.h>

static inline bool same_nocase(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// The last component of a path: after the last "/", "\\" or drive colon.
static inline const char *path_base_name(const char *path)
{
    const char *b = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            b = p + 1;
    return b;
}

#endif
