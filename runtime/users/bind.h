// Run-time binding without the registry functions' imports (see bind.cpp).
#ifndef USERS_BIND_H
#define USERS_BIND_H

#include <rt/win32.h>

// As load_dll_entries: 1 when every entry is bound; 0 and the next call tries again.
int bind_system_library(const char *library, DllEntry *table);
// drive_number of a full path: 1 for A to 26 for Z, 0 for a UNC path.
int full_path_drive(const char *full);

#endif
