// String helpers shared by the users and stat modules.
#ifndef USERS_IMPL_H
#define USERS_IMPL_H

#include <stddef.h>

int ascii_casecmp(const char *a, const char *b);   // 0 when equal ignoring ASCII case
char *copy_string(const char *s);                  // heap copy; NULL for NULL or no memory

#endif
