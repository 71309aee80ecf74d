// Private copies of helpers that other module groups provide (path mapping
// and the Win32 helper wrappers), under names of their own: the PE linker
// does not let a weak definition in one library member satisfy a reference
// from another, so weak stand-ins cannot be used here.
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include "users_impl.h"
#include <windows.h>

const char *users_rootdir_path(const char *path)
{
    static char *buf;
    const char *root = getenv("ROOTDIR");
    if (!root || (path[0] != '/' && path[0] != '\\'))
        return path;
    size_t rl = strlen(root);
    if (rl > 1 && (root[rl - 1] == '/' || root[rl - 1] == '\\'))
        rl--;
    char *b = (char *)realloc(buf, rl + strlen(path) + 1);
    if (!b)
        return path;
    buf = b;
    memcpy(buf, root, rl);
    strcpy(buf + rl, path);
    return buf;
}

int users_load_dll_entries(const char *library, DllEntry *table)
{
    if (table[0].address)
        return 1;
    HMODULE m = LoadLibraryA(library);
    if (!m) {
        errno = (int)GetLastError();
        return 0;
    }
    for (DllEntry *e = table; e->name; e++) {
        e->address = (void *)GetProcAddress(m, e->name);
        if (!e->address) {
            table[0].address = nullptr;
            return 0;
        }
    }
    return 1;
}

int users_drive_number(const char *path)
{
    char c = path[0];
    if (c && path[1] == ':') {
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 1;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 1;
        return 0;
    }
    if ((c == '/' || c == '\\') && (path[1] == '/' || path[1] == '\\'))
        return 0;
    char cwd[MAX_PATH];
    if (!GetCurrentDirectoryA(sizeof cwd, cwd) || cwd[1] != ':')
        return 0;
    return users_drive_number(cwd);
}
