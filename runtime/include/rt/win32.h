/* Win32 calls in the runtime's style: results in new memory, errno set from
   the system error. */
#ifndef RT_WIN32_H
#define RT_WIN32_H

#include <stddef.h>
#include <rt/cdefs.h>

RT_BEGIN
/* A row of a table of entry points bound at run time; the table ends with a
   row whose name is NULL. */
typedef struct DllEntry {
    const char *name;
    void *address;
} DllEntry;

/* Binds every row from `library`, loaded from the system directory by full
   path (a name with a directory part is loaded as given).  1 when all are
   bound; 0 otherwise, and the next call tries again. */
int load_dll_entries(const char *library, DllEntry *table);

/* Unbinds every table that load_dll_entries has bound, so that the next
   call binds it again: a forked child has the parent's tables but not the
   parent's libraries. */
void dll_entries_reset(void);

/* The full path of a library in the system directory, in new memory. */
char *system_library_path(const char *library);

wchar_t *to_wide_alloc(const char *text);
char *to_narrow_alloc(const wchar_t *text);
char *expand_env_alloc(const char *text);

/* One registry value, always NUL-terminated; REG_EXPAND_SZ comes back
   expanded.  `root` is an HKEY; `type` and `size` may be NULL. */
void *registry_value_alloc(void *root, const char *key, const char *value,
                           unsigned long *type, unsigned long *size);
RT_END

#endif
