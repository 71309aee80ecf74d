// Shared by the users, stat and signal modules: helpers from other groups
// and the string helpers these modules need.
#ifndef USERS_IMPL_H
#define USERS_IMPL_H

#include <stddef.h>

// The same as load_dll_entries, rootdir_path and drive_number.
struct DllEntry {
    const char *name;
    void *address;
};
int users_load_dll_entries(const char *library, DllEntry *table);
const char *users_rootdir_path(const char *path);
int users_drive_number(const char *path);

int ascii_casecmp(const char *a, const char *b);   // 0 when equal ignoring ASCII case
char *copy_string(const char *s);                  // heap copy; NULL for NULL or no memory

#endif
