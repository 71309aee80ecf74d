// Helpers the process modules share.
#ifndef PROC_IMPL_H
#define PROC_IMPL_H

#include <string.h>
#include <rt/path.h>

static inline bool same_nocase(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

#endif
