/* Fork emulation: the program starts its own executable again and hands it
   its heap, the committed stack of the main thread and its static data; the
   child restores them at the same addresses and returns from fork with 0.
   Only programs linked with the shell heap can fork. */
#ifndef RT_FORK_H
#define RT_FORK_H

#include <stddef.h>
#include <sys/types.h>
#include <rt/cdefs.h>

/* The header of the fork image mapping; the heap, stack and data images
   follow it in that order.  The data image is the initialised data
   (__data_start__ to __data_end__) followed by the zero-initialised data
   (__bss_start__ to __bss_end__): the linker puts read-only data and the
   import tables between them, and neither may be copied. */
typedef struct ForkImage {
    unsigned long heap_base;
    unsigned long heap_size;
    unsigned long stack_base;
    unsigned long stack_size;
    unsigned long data_base;
    unsigned long data_size;
} ForkImage;

#define FORK_IMAGE_HEADER 24
#define FORK_CHILD_FLAG "-~"
#define FORK_SELF_PATH_MAX 260

/* Exit codes of a child that cannot take the image. */
#define FORK_EXIT_HEAP_MISMATCH 4660    /* 0x1234: its heap lies elsewhere */
#define FORK_EXIT_STACK_MISMATCH 4661   /* its main stack lies elsewhere */

/* A region as region_extent measures it. */
typedef struct RegionExtent {
    char *base;
    size_t size;
} RegionExtent;

RT_BEGIN
/* The child's process id in the parent, 0 in the child, -1 on failure. */
pid_t fork(void);

/* Called by main when argv[1] is "-~" (argv[2] the handle, argv[3] the
   build date or NULL); never returns. */
RT_NORETURN void fork_child_resume(const char *handle_text, const char *build_date);

/* The committed read-write region from the page of address on and, when
   follow is non-zero, the committed read-write regions of the same
   allocation right after it: base and summed size in *extent; returns the
   size (0 when address is not in such a region). */
size_t region_extent(RegionExtent *extent, const void *address, int follow);

/* The absolute path of the running executable, computed once; argv0 (NULL
   allowed) is the fallback when the system cannot say. */
const char *self_path(const char *argv0);

/* The program file for name ("x" tries "x.exe"): as given when it holds a
   directory part, else the current directory, then each PATH (or Path)
   directory.  New memory, or NULL when nothing is found. */
char *find_program(const char *name);

/* "Mmm dd yyyy hh:mm:ss": the build this executable came from. */
extern const char fork_build_date[];

/* State a forked child must drop: handles, events, tokens and bindings that
   the copied static data and heap describe but that belong to the parent.
   A module registers its reset function when it first makes such state (in
   the parent: the list travels in the data image); every forked child runs
   the functions, in the order registered, before fork returns 0 in it.
   Registering a function twice keeps one entry.  0, or -1 when the list
   (32 entries) is full. */
typedef void (*ForkChildReset)(void);
int fork_child_reset_add(ForkChildReset fn);
void fork_child_reset_run(void);
RT_END

#endif
