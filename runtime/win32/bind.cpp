// Binding libraries at run time.  Kept apart from the registry and string
// helpers so that a program binding a library imports kernel32 alone: an
// import of advapi32 or user32 moves the shell heap off its first address
// under Wine (see docs/platform.md).
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/win32.h>
#include <rt/fd.h>
#include <rt/path.h>
#include <rt/fork.h>
#include <windows.h>

static bool has_directory(const char *name)
{
    return strchr(name, '/') || strchr(name, '\\') || strchr(name, ':');
}

// A bare library name would be searched for in the current directory (and
// along PATH) first, where a planted copy could stand; the system directory
// is where the libraries we bind live.
extern "C" char *system_library_path(const char *library)
{
    if (!library) {
        errno = EINVAL;
        return nullptr;
    }
    char dir[MAX_PATH];
    UINT n = has_directory(library) ? 0 : GetSystemDirectoryA(dir, sizeof dir);
    if (n >= sizeof dir)
        n = 0;
    const char *base = path_base_name(library);
    bool add_ext = !strchr(base, '.');
    size_t len = strlen(library);
    char *r = (char *)malloc(n + 1 + len + 5);
    if (!r) {
        errno = ENOMEM;
        return nullptr;
    }
    memcpy(r, dir, n);
    size_t at = n;
    if (n > 0 && dir[n - 1] != '\\')
        r[at++] = '\\';
    memcpy(r + at, library, len + 1);
    if (add_ext)
        strcat(r, ".dll");
    return r;
}

// Every table bound so far, for dll_entries_reset.  A table is recorded
// once, when it is first bound; a program has only a handful.
enum { BOUND_TABLE_SLOTS = 64 };
static DllEntry *bound_tables[BOUND_TABLE_SLOTS];
static int bound_table_count;

static bool record_bound_table(DllEntry *table)
{
    for (int i = 0; i < bound_table_count; i++)
        if (bound_tables[i] == table)
            return true;
    if (bound_table_count == BOUND_TABLE_SLOTS)
        return false;
    bound_tables[bound_table_count++] = table;
    fork_child_reset_add(dll_entries_reset);
    return true;
}

extern "C" void dll_entries_reset(void)
{
    for (int i = 0; i < bound_table_count; i++)
        for (DllEntry *e = bound_tables[i]; e->name; e++)
            e->address = nullptr;
    bound_table_count = 0;
}

extern "C" int load_dll_entries(const char *library, DllEntry *table)
{
    if (!table || !table[0].name)
        return 1;
    if (table[0].address)
        return 1;
    // Unrecorded, a table would survive a fork with the parent's addresses.
    if (!record_bound_table(table)) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }
    char *path = system_library_path(library);
    if (!path)
        return 0;
    HMODULE m = LoadLibraryA(path);
    free(path);
    if (!m) {
        errno_from_win32();
        return 0;
    }
    for (DllEntry *e = table; e->name; e++) {
        e->address = (void *)GetProcAddress(m, e->name);
        if (!e->address) {
            errno_from_win32();
            table[0].address = nullptr;
            return 0;
        }
    }
    return 1;
}
