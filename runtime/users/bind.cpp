// Run-time binding for the users, stat and signal modules.  It does what
// load_dll_entries does, but with kernel32 alone: load_dll_entries shares its
// object with the registry functions, and stat, which every program links
// through the start-up's glob, would then load advapi32 into every program
// (and so move the heap off its first address, see docs/platform.md).
#include <string.h>
#include <errno.h>
#include <rt/win32.h>
#include "bind.h"
#include <windows.h>

int bind_system_library(const char *library, DllEntry *table)
{
    if (table[0].address)
        return 1;
    // From the system directory only, never the program's or the current one.
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    size_t len = strlen(library);
    if (!n || n + 1 + len >= sizeof path) {
        errno = ERROR_BAD_PATHNAME;
        return 0;
    }
    path[n] = '\\';
    memcpy(path + n + 1, library, len + 1);
    HMODULE m = LoadLibraryA(path);
    if (!m) {
        errno = (int)GetLastError();
        return 0;
    }
    for (DllEntry *e = table; e->name; e++) {
        e->address = (void *)GetProcAddress(m, e->name);
        if (!e->address) {
            errno = (int)GetLastError();
            table[0].address = nullptr;
            return 0;
        }
    }
    return 1;
}

int full_path_drive(const char *full)
{
    char c = full[0];
    if (full[1] != ':')
        return 0;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return 0;
}
