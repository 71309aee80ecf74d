// Well-known system paths (confstr), drive numbers and volume roots.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/path.h>
#include <rt/report.h>
#include <rt/users.h>
#include <windows.h>

struct SystemPathRow {
    const char *value;   // NULL: computed
    bool mapped;         // taken through rootdir_path
};

static const SystemPathRow system_paths[SP_LAST + 1] = {
    { nullptr, true },            // the default PATH
    { "/zqvnt/sh.exe", true },
    { "/etc", true },
    { "/etc", true },
    { "/etc", true },
    { "/etc/nls", true },
    { "/usr/spool", true },
    { "/tmp", true },
    { "nul", false },
    { nullptr, false },           // the console
    { "/zqvnt", true },
};

// "/zqvnt;" and the system and Windows directories (NT), or the Windows
// directory and its COMMAND folder (Windows 95), with "/" separators.
static const char *default_path(void)
{
    static char buf[3 * MAX_PATH + 32];
    char sys[MAX_PATH], win[MAX_PATH];
    UINT ns = GetSystemDirectoryA(sys, sizeof sys);
    UINT nw = GetWindowsDirectoryA(win, sizeof win);
    if (ns == 0 || ns >= sizeof sys)
        sys[0] = 0;
    if (nw == 0 || nw >= sizeof win)
        win[0] = 0;
    strcpy(buf, "/zqvnt;");
    if (system_is_nt()) {
        strcat(buf, sys);
        strcat(buf, ";");
        strcat(buf, win);
    } else {
        strcat(buf, win);
        strcat(buf, ";");
        strcat(buf, win);
        strcat(buf, "/COMMAND");
    }
    for (char *s = buf; *s; s++)
        if (*s == '\\')
            *s = '/';
    return buf;
}

static const char *system_path_value(int index)
{
    const SystemPathRow &row = system_paths[index];
    const char *v = row.value;
    if (index == SP_DEFAULT_PATH)
        v = default_path();
    else if (index == SP_CONSOLE)
        v = system_is_nt() ? "CONIN$" : "con";
    return row.mapped ? rootdir_path(v) : v;
}

extern "C" size_t system_path(int index, char *buffer, size_t size)
{
    if (index < 0 || index > SP_LAST) {
        errno = EINVAL;
        return 0;
    }
    const char *v = system_path_value(index);
    size_t n = strlen(v);
    if (size > 0 && buffer) {
        size_t c = n < size - 1 ? n : size - 1;
        memcpy(buffer, v, c);
        buffer[c] = 0;
    }
    return n + 1;
}

extern "C" size_t confstr(int name, char *buf, size_t len)
{
    return system_path(name, buf, len);
}

extern "C" char *system_path_alloc(int index)
{
    // An invalid index gives an empty string, in new memory like every other
    // result, so that the caller may free it.
    const char *v = index < 0 || index > SP_LAST ? "" : system_path_value(index);
    size_t n = strlen(v) + 1;
    char *r = (char *)malloc(n);
    if (!r) {
        errno = ENOMEM;
        error_report("3581##!memory allocation failure");
        return nullptr;
    }
    memcpy(r, v, n);
    return r;
}

static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The current directory in new memory, or NULL with errno 8.
static char *current_directory(void)
{
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    for (;;) {
        char *buf = (char *)malloc(n + 1);
        if (!buf) {
            errno = ENOMEM;
            return nullptr;
        }
        DWORD got = GetCurrentDirectoryA(n + 1, buf);
        if (got <= n) {
            buf[got] = 0;
            return buf;
        }
        free(buf);
        n = got;
    }
}

extern "C" int current_drive(void)
{
    char *cwd = current_directory();
    if (!cwd)
        return -1;
    int d = is_letter(cwd[0]) && cwd[1] == ':' ? (cwd[0] | 0x20) - 'a' : -1;
    free(cwd);
    return d;
}

extern "C" int drive_number(const char *path)
{
    if (path && path[0] && path[1] == ':')
        return is_letter(path[0]) ? (path[0] | 0x20) - 'a' + 1 : 0;
    if (path && is_path_separator(path[0]) && is_path_separator(path[1]))
        return 0;
    int d = current_drive();
    return d < 0 ? 0 : d + 1;
}

static char *root_of_prefix(const char *path, size_t len)
{
    char *r = (char *)malloc(len + 2);
    if (!r) {
        errno = ENOMEM;
        return nullptr;
    }
    memcpy(r, path, len);
    r[len] = '\\';
    r[len + 1] = 0;
    return r;
}

extern "C" char *volume_root(const char *path)
{
    if (path && path[0] && path[1] == ':' && is_letter(path[0]))
        return root_of_prefix(path, 2);
    if (path && is_path_separator(path[0]) && is_path_separator(path[1])) {
        int p = drive_prefix_length(path);
        return p < 0 ? nullptr : root_of_prefix(path, (size_t)p);
    }
    char *cwd = current_directory();
    if (!cwd)
        return nullptr;
    char *r = nullptr;
    if (is_letter(cwd[0]) && cwd[1] == ':')
        r = root_of_prefix(cwd, 2);
    else if (is_path_separator(cwd[0]) && is_path_separator(cwd[1]) && drive_prefix_length(cwd) > 0)
        r = root_of_prefix(cwd, (size_t)drive_prefix_length(cwd));
    free(cwd);
    return r;
}
