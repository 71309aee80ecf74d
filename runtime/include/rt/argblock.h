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

/* The child's environment block: drive entries first, then the entries of
   envp (NULL: environ) without any search-path or ZQVARGS entry, one search
   path entry ("Path=" from "PATH=" on NT, "PATH=" on 95) and "ZQVARGS=" with
   the mapping handle in eight hex digits (none when mapping is NULL), sorted
   with letters folded to upper case, ties by plain bytes.  Each entry ends in
   a NUL, one more NUL ends the block, and ten spare bytes follow it for
   environment_block_add_bug.  A heap block the caller frees, NULL when memory
   runs out. */
char *build_environment(char **envp, void *mapping);
char *environment_block(char **envp, void *mapping, int windows_nt);
/* Bytes of every entry with its NUL, without the final NUL. */
size_t environment_block_length(const char *block);
/* Appends "_bug_=x" and a new final NUL inside the spare bytes: the retry
   for creation failing with error 234 on a length that is a multiple of 2048. */
void environment_block_add_bug(char *block);

/* The parent's block: an inheritable page-file mapping of at least size
   bytes (never less than the strings need), mapped whole, with argc and the
   strings written and bytes 0..15 zero.  Pass view as the
   PROCESS_INFORMATION output of the creation (suspended, so that the child
   cannot look before its id is there), then argblock_release. */
typedef struct ArgBlockMapping {
    void *handle;
    unsigned char *view;
} ArgBlockMapping;
int argblock_create(int argc, char *const *argv, size_t size, ArgBlockMapping *out);
void argblock_release(ArgBlockMapping *m);   /* unmaps and closes */
RT_END

static inline size_t strnlen_within(const char *s, const char *end)
{
    const char *p = s;
    while (p < end && *p)
        p++;
    return (size_t)(p - s);
}

#endif
