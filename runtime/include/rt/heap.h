/* The two heaps: a program links either the process heap or the shell's
   fixed-address heap (see runtime/heap). */
#ifndef RT_HEAP_H
#define RT_HEAP_H

#include <stddef.h>
#include <rt/cdefs.h>

/* The shell heap's region: 16 MB reserved at the first address that is
   free; parent and forked child must agree on it. */
#define HEAP_REGION_SIZE 0x1000000u
#define HEAP_FIRST_BASE ((char *)0x01000000)
#define HEAP_SECOND_BASE ((char *)0x02000000)
#define HEAP_BREAK_STEP 512u      /* the break moves in these steps */
#define HEAP_PAGE 4096u           /* and commits whole pages */

RT_BEGIN
/* The header in front of every block, free or allocated; blocks are 8-byte
   aligned and their size (header included) is a multiple of 8.  next links
   the free blocks in address order and means nothing while allocated. */
typedef struct HeapBlock {
    size_t size;
    struct HeapBlock *next;
} HeapBlock;

/* Reserves the shell heap's region (0 or -1).  The process heap has no
   region: there it does nothing and returns 0. */
int heap_reserve(void);

/* The free block after which a block at that address belongs (shell heap
   only). */
HeapBlock *heap_find_position(HeapBlock *block);

/* What the fork copies: the region base (NULL before the reservation and in
   the process heap), the region end and the break.  The free list, the
   rover and the break are static data and travel with the data image. */
char *heap_region_base(void);
char *heap_region_end(void);
char *heap_current_break(void);

/* The free-list sentinel (size 0, in static data below every heap address);
   the free blocks follow it in address order and the last points back to it.
   NULL in the process heap. */
HeapBlock *heap_free_list(void);

/* The shell heap's lock: every malloc, realloc and free holds it, so other
   threads may allocate.  It may be taken again by the thread that holds it.
   The fork holds it while it copies the heap and static data; the child
   then finds it taken by a thread it does not have and clears it with
   heap_lock_reset().  All three do nothing in the process heap. */
void heap_lock(void);
void heap_unlock(void);
void heap_lock_reset(void);

/* The process heap's calls into the system, for tests that make allocation
   fail: a NULL member means the system's HeapAlloc or HeapReAlloc.  They
   get the heap handle and the HeapAlloc flags and return NULL on failure. */
typedef struct ProcessHeapCalls {
    void *(*alloc)(void *heap, unsigned long flags, size_t n);
    void *(*resize)(void *heap, unsigned long flags, void *p, size_t n);
} ProcessHeapCalls;
extern ProcessHeapCalls process_heap_calls;

/* The shell heap's seam for tests that make allocation fail: while refuse
   is set, a request (malloc, calloc, realloc) of n bytes for which it
   answers nonzero fails as when the region is full (NULL, errno ENOMEM).
   Only a test build fills it. */
typedef struct ShellHeapCalls {
    int (*refuse)(size_t n);
} ShellHeapCalls;
extern ShellHeapCalls shell_heap_calls;
RT_END

#endif
