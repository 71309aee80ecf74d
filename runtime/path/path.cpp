// Unix path mapping under ROOTDIR and the path-splitting functions.
// Pure string work: no Win32 here.
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <errno.h>
#include <rt/path.h>

// ROOTDIR is read at the first rooted path that finds it set; later changes
// of the variable are not seen.
static char *rootdir_value;
static char *map_buffer;
static size_t map_size;

static bool rootdir_known(void)
{
    if (rootdir_value)
        return true;
    const char *v = getenv("ROOTDIR");
    if (!v)
        return false;
    size_t n = strlen(v);
    if (n > 1 && is_path_separator(v[n - 1]))
        n--;
    char *copy = (char *)malloc(n + 1);
    if (!copy)
        return false;
    memcpy(copy, v, n);
    copy[n] = 0;
    rootdir_value = copy;
    return true;
}

extern "C" const char *rootdir_path(const char *path)
{
    // Only rooted paths map; two leading separators are a UNC name.
    if (!path || !is_path_separator(path[0]) || is_path_separator(path[1]) || !rootdir_known())
        return path;
    size_t r = strlen(rootdir_value), n = strlen(path);
    if (r + n + 1 > map_size) {
        char *b = (char *)realloc(map_buffer, r + n + 1);
        if (!b)
            return path;
        map_buffer = b;
        map_size = r + n + 1;
    }
    memcpy(map_buffer, rootdir_value, r);
    memcpy(map_buffer + r, path, n + 1);
    return map_buffer;
}

extern "C" int path_kind(const char *path)
{
    if (!path || !path[0])
        return 0;
    if ((is_path_separator(path[0]) && is_path_separator(path[1])) || path[1] == ':')
        return 1;
    return is_path_separator(path[0]) ? -1 : 0;
}

extern "C" int drive_prefix_length(const char *path)
{
    if (!path)
        return -1;
    if (is_path_separator(path[0]) && is_path_separator(path[1])) {
        const char *s = path + 2;
        const char *server = s;
        while (*s && !is_path_separator(*s))
            s++;
        if (s == server || !*s)
            return -1;
        const char *share = ++s;
        while (*s && !is_path_separator(*s))
            s++;
        if (s == share)
            return -1;
        return (int)(s - path);
    }
    const char *colon = strchr(path, ':');
    return colon ? (int)(colon - path) + 1 : -1;
}

enum class Split { Dir, Base };

// The worker of dirname and basename; both cut trailing separators in place.
static char *split_path(char *path, Split want)
{
    static char dot[2];
    static char empty[1];
    dot[0] = '.';
    dot[1] = 0;
    empty[0] = 0;
    if (!path || !path[0] || strcmp(path, ".") == 0)
        return dot;
    if (want == Split::Dir && strcmp(path, "..") == 0)
        return dot;
    int p = drive_prefix_length(path);
    if (p < 0)
        p = 0;
    char *rest = path + p;
    if (is_path_separator(rest[0]) && !rest[1])
        return want == Split::Base ? empty : path;
    size_t len = strlen(path);
    while (len > (size_t)p + 1 && is_path_separator(path[len - 1]))
        path[--len] = 0;
    size_t s = len;
    while (s > (size_t)p && !is_path_separator(path[s - 1]))
        s--;
    if (s == (size_t)p) {   // no separator after the prefix
        if (want == Split::Base)
            return rest;
        if (p == 0)
            return dot;
        path[p] = 0;
        return path;
    }
    size_t sep = s - 1;
    if (want == Split::Base)
        return path + sep + 1;
    if (sep == (size_t)p)
        path[p + 1] = 0;   // a component under the root keeps the separator
    else
        path[sep] = 0;
    return path;
}

extern "C" char *dirname(char *path) { return split_path(path, Split::Dir); }
extern "C" char *basename(char *path) { return split_path(path, Split::Base); }

extern "C" const char *path_base_name(const char *path)
{
    const char *b = path;
    for (const char *p = path; *p; p++)
        if (is_path_separator(*p) || *p == ':')
            b = p + 1;
    return b;
}

extern "C" char *command_name(char *path)
{
    if (!path)
        return basename(path);
    for (char *s = path; *s; s++)
        if (isupper((unsigned char)*s))
            *s = (char)tolower((unsigned char)*s);
    char *base = basename(path);
    char *dot = strrchr(base, '.');
    if (dot)
        *dot = 0;
    return base;
}

extern "C" char *path_join(const char *directory, const char *name)
{
    if (!directory || !name) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    size_t d = strlen(directory), n = strlen(name);
    bool sep = d > 0 && n > 0 && !is_path_separator(directory[d - 1]) && directory[d - 1] != ':';
    size_t total = d + sep + n + 1;
    if (total > PATH_JOIN_MAX) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    char *r = (char *)malloc(total);
    if (!r)
        return nullptr;
    memcpy(r, directory, d);
    if (sep)
        r[d] = '/';
    memcpy(r + d + sep, name, n + 1);
    return r;
}
