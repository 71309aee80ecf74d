// The path of the running executable, which fork starts again, and the
// program search behind it.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <rt/fork.h>
#include <rt/path.h>
#include <windows.h>

static char self_path_buffer[FORK_SELF_PATH_MAX];

static bool has_directory(const char *name)
{
    for (const char *p = name; *p; p++)
        if (is_path_separator(*p) || *p == ':')
            return true;
    return false;
}

static bool last_component_has_extension(const char *name)
{
    const char *dot = nullptr;
    for (const char *p = name; *p; p++) {
        if (is_path_separator(*p) || *p == ':')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    return dot != nullptr;
}

// A regular file with the execute bit, as stat presents it.
static bool is_program_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// dir (length n, 0 for none), a separator when needed, name, ".exe" when
// add_ext.  New memory.
static char *candidate(const char *dir, size_t n, const char *name, bool add_ext)
{
    size_t len = strlen(name);
    char *r = (char *)malloc(n + 1 + len + 5);
    if (!r)
        return nullptr;
    memcpy(r, dir, n);
    size_t at = n;
    if (n > 0 && !is_path_separator(dir[n - 1]) && dir[n - 1] != ':')
        r[at++] = '\\';
    memcpy(r + at, name, len + 1);
    if (add_ext)
        strcat(r, ".exe");
    return r;
}

static char *try_candidate(const char *dir, size_t n, const char *name, bool add_ext)
{
    char *c = candidate(dir, n, name, add_ext);
    if (c && is_program_file(c))
        return c;
    free(c);
    return nullptr;
}

extern "C" char *find_program(const char *name)
{
    if (!name || !*name)
        return nullptr;
    bool add_ext = !last_component_has_extension(name);
    if (has_directory(name))
        return try_candidate("", 0, name, add_ext);
    if (char *c = try_candidate("", 0, name, add_ext))
        return c;
    const char *path = getenv("PATH");
    if (!path)
        path = getenv("Path");
    if (!path)
        return nullptr;
    for (const char *p = path;;) {
        const char *end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n > 0)
            if (char *c = try_candidate(p, n, name, add_ext))
                return c;
        if (!end)
            break;
        p = end + 1;
    }
    return nullptr;
}

// The executable's own file name comes first: a search by argv[0] can find
// another copy of the program earlier on PATH, whose build would not match.
static bool from_module(void)
{
    DWORD n = GetModuleFileNameA(nullptr, self_path_buffer, sizeof self_path_buffer);
    if (n == 0 || n >= sizeof self_path_buffer) {
        self_path_buffer[0] = 0;
        return false;
    }
    return true;
}

static void from_argv0(const char *argv0)
{
    if (*argv0 == '-')
        argv0++;
    char *found = find_program(argv0);
    const char *name = found ? found : argv0;
    char full[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(name, sizeof full, full, nullptr);
    const char *result = name;
    if (n > 0 && n < sizeof full) {
        result = full;
        // "X:\\server\share" names a network path: the drive part goes.
        if (full[1] == ':' && is_path_separator(full[2]) && is_path_separator(full[3]))
            result = full + 2;
    }
    if (strlen(result) < sizeof self_path_buffer)
        strcpy(self_path_buffer, result);
    else if (strlen(name) < sizeof self_path_buffer)
        strcpy(self_path_buffer, name);
    free(found);
}

extern "C" const char *self_path(const char *argv0)
{
    if (self_path_buffer[0])
        return self_path_buffer;
    if (!from_module() && argv0)
        from_argv0(argv0);
    return self_path_buffer;
}
