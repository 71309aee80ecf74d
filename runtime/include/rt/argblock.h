/* The ArgBlock: an inheritable mapping that carries an exact argument vector
   from a parent to a child of the system.

   offset 0..15  PROCESS_INFORMATION of the child (written by process creation)
   offset 16     argc (32 bits)
   offset 20     argc NUL-terminated strings, back to back                    */
#ifndef RT_ARGBLOCK_H
#define RT_ARGBLOCK_H

#include <stddef.h>
#include <rt/cdefs.h>

#define ARGBLOCK_HEADER 20
#define ARGBLOCK_PID_OFFSET 8
#define ARGBLOCK_ARGC_OFFSET 16

RT_BEGIN
/* What the child's start-up accepted: strings is null when the block was
   refused (not a mapping, another process's block, or damaged). */
typedef struct ArgBlockView {
    int argc;
    const char *strings;
    const char *end;    /* end of the mapped view */
} ArgBlockView;

ArgBlockView argblock_accept(const char *hex);
char *build_environment(char **envp, void *mapping);
RT_END

static inline size_t strnlen_within(const char *s, const char *end)
{
    const char *p = s;
    while (p < end && *p)
        p++;
    return (size_t)(p - s);
}

#endif
