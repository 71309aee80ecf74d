// 8.3 names: the rewriting host_path_form applies on a volume without long
// names.  Pure: the fuzz build compiles it natively.
#include "../shell.h"
#include <ctype.h>
#include <string.h>

// Past a drive ("X:") or a share ("\\server\share") prefix.
char *path_after_prefix(char *path)
{
    if (isalpha((unsigned char)path[0]) && path[1] == ':')
        return path + 2;
    if (path[0] == '\\' && path[1] == '\\') {
        char *p = path + 2;
        for (int part = 0; part < 2 && *p; part++) {
            while (*p && *p != '\\')
                p++;
            if (part == 0 && *p)
                p++;
        }
        return p;
    }
    return path;
}

void collapse_backslashes(char *from)
{
    char *out = from;
    for (char *p = from; *p; p++)
        if (!(*p == '\\' && out > from && out[-1] == '\\'))
            *out++ = *p;
    *out = 0;
}

// One component, rewritten into out: lower case, no leading dot, the first
// dot only, 8 characters before it and 3 after.  "." and ".." stay.
static char *short_component(const char *start, const char *end, char *out)
{
    size_t length = (size_t)(end - start);
    if ((length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.')) {
        memmove(out, start, length);
        return out + length;
    }
    if (length > 1 && start[0] == '.')
        start++;
    int before = 0, after = -1;
    for (const char *p = start; p < end; p++) {
        char c = (char)tolower((unsigned char)*p);
        if (c == '.') {
            if (after < 0) {
                *out++ = '.';
                after = 0;
            }
        } else if (after < 0 ? before++ < 8 : after++ < 3)
            *out++ = c;
    }
    return out;
}

void short_path_form(char *path)
{
    char *out = path_after_prefix(path);
    const char *p = out;
    while (*p) {
        if (*p == '\\') {
            *out++ = *p++;
            continue;
        }
        const char *end = p;
        while (*end && *end != '\\')
            end++;
        // The rewritten component is never longer, so out stays behind p.
        out = short_component(p, end, out);
        p = end;
    }
    *out = 0;
}
