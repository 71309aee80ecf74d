// An environment being built: "NAME=value" entries, names compared without
// regard to case as Windows does, a later value replacing an earlier one;
// and the expansion of %NAME% references against it.  No windows.h: the
// module also builds natively for fuzzing.
#ifndef ENV_LIST_H
#define ENV_LIST_H

#include <stddef.h>

struct EnvList {
    char **entries;           // NULL-terminated once anything is set
    int count, capacity;
};

// Sets NAME to value; false when memory is exhausted.
bool env_list_set(EnvList *list, const char *name, const char *value);
// The value of NAME, or NULL.
const char *env_list_get(const EnvList *list, const char *name);
void env_list_free(EnvList *list);

// A copy of text with every %NAME% whose NAME is set replaced by its value;
// other references stay as written.  NULL when memory is exhausted.
char *env_expand_alloc(const char *text, const EnvList *list);

#endif
