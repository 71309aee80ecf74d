/* Wildcard expansion of path names. */
#ifndef _GLOB_H_
#define _GLOB_H_

#include <stddef.h>
#include <rt/cdefs.h>

typedef struct glob_t {
    size_t gl_pathc;     /* paths found */
    char **gl_base;      /* the allocated vector */
    size_t gl_offs;      /* reserved null slots before the paths */
    char **gl_pathv;     /* gl_base + gl_offs */
    size_t gl_slots;     /* capacity of the vector */
} glob_t;

#define GLOB_ERR 1         /* stop at a directory that cannot be opened */
#define GLOB_MARK 2        /* append "/" to directories */
#define GLOB_NOSORT 4
#define GLOB_NOCHECK 8     /* no match gives the pattern itself */
#define GLOB_DOOFFS 16     /* keep gl_offs */
#define GLOB_APPEND 32     /* add to the existing list */
#define GLOB_NOESCAPE 64   /* backslash is no escape in the matcher */

#define GLOB_ABORTED (-1)
#define GLOB_NOSPACE (-2)
#define GLOB_NOMATCH (-3)

RT_BEGIN
int glob(const char *pattern, int flags, int (*errfunc)(const char *path, int err), glob_t *g);
void globfree(glob_t *g);
RT_END

#endif
