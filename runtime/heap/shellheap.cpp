// The shell's heap: a first-fit/best-fit free-list allocator over one 16 MB
// region reserved at a fixed address, so that a forked copy of the shell can
// receive the heap byte for byte with every pointer in it still valid.
//
// The region [base, break) is tiled by blocks, each with an 8-byte header.
// Free blocks are linked in increasing address order in a circular list
// closed by a sentinel in static data; adjacent free blocks are merged at
// once, so the list never holds two blocks that touch.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <rt/heap.h>
#include <rt/owner_lock.h>
#include <windows.h>

static HeapBlock sentinel = { 0, &sentinel };
static HeapBlock *rover = &sentinel;
static char *region_base, *region_end, *heap_break;
static bool reserve_tried;

// The fork takes the lock around a copy that may itself allocate, hence
// one its holder may take again.
static OwnerLock lock;

void heap_lock(void) { owner_lock_take(&lock); }
void heap_unlock(void) { owner_lock_give(&lock); }
void heap_lock_reset(void) { owner_lock_reset(&lock); }

char *heap_region_base(void) { return region_base; }
char *heap_region_end(void) { return region_end; }
char *heap_current_break(void) { return heap_break; }
HeapBlock *heap_free_list(void) { return &sentinel; }

static char *block_end(HeapBlock *b) { return (char *)b + b->size; }

static size_t round_up(size_t v, size_t step) { return (v + step - 1) & ~(step - 1); }

int heap_reserve(void)
{
    if (reserve_tried)
        return region_base ? 0 : -1;
    reserve_tried = true;
    char *const candidates[] = { HEAP_FIRST_BASE, HEAP_SECOND_BASE };
    for (char *at : candidates) {
        void *p = VirtualAlloc(at, HEAP_REGION_SIZE, MEM_RESERVE, PAGE_READWRITE);
        if (p) {
            region_base = (char *)p;
            region_end = region_base + HEAP_REGION_SIZE;
            heap_break = region_base;
            return 0;
        }
    }
    return -1;
}

// The first byte of the page after the last one that holds a byte below
// the break (the region base when nothing is in use).
static char *committed_end(char *brk_at)
{
    if (brk_at == region_base)
        return region_base;
    return (char *)(((size_t)(brk_at - 1) & ~(size_t)(HEAP_PAGE - 1)) + HEAP_PAGE);
}

static int move_break(void *address)
{
    if (heap_reserve() != 0)
        return -1;
    char *to = (char *)address;
    if (to < region_base || to > region_end)
        return -1;
    char *old_end = committed_end(heap_break), *new_end = committed_end(to);
    if (new_end > old_end) {
        if (!VirtualAlloc(old_end, (SIZE_T)(new_end - old_end), MEM_COMMIT, PAGE_READWRITE))
            return -1;
    } else if (new_end < old_end) {
        if (!VirtualFree(new_end, (SIZE_T)(old_end - new_end), MEM_DECOMMIT))
            return -1;
    }
    heap_break = to;
    return 0;
}

extern "C" int brk(void *address)
{
    heap_lock();
    int r = move_break(address);
    heap_unlock();
    return r;
}

extern "C" void *sbrk(int increment)
{
    heap_lock();
    char *old = heap_reserve() == 0 ? heap_break : nullptr;
    // Compared as offsets into the region so that no pointer wraps.
    long long at = old ? (long long)(old - region_base) + increment : -1;
    if (at < 0 || at > (long long)HEAP_REGION_SIZE || move_break(region_base + at) != 0)
        old = nullptr;
    heap_unlock();
    return old;
}

HeapBlock *heap_find_position(HeapBlock *block)
{
    if (block < rover)
        rover = &sentinel;
    HeapBlock *q = rover;
    while (q->next != &sentinel && q->next < block)
        q = q->next;
    return q;
}

ShellHeapCalls shell_heap_calls;

// The block size for a request: the request plus the header, rounded up to
// 8.  Requests whose block size would not fit in 32 bits are refused, as
// are those a test refuses.
static bool block_need(size_t n, size_t *need)
{
    if (n > (size_t)-1 - 15 || (shell_heap_calls.refuse && shell_heap_calls.refuse(n)))
        return false;
    *need = (n + 15) & ~(size_t)7;
    return true;
}

// The break that grows the heap by add bytes, rounded up to 512; NULL when
// it would leave the region or wrap.
static char *grown_break(size_t add)
{
    size_t used = (size_t)(heap_break - region_base);
    if (add > HEAP_REGION_SIZE - used)
        return nullptr;
    size_t at = round_up(used + add, HEAP_BREAK_STEP);
    if (at <= used || at > HEAP_REGION_SIZE)
        return nullptr;
    return region_base + at;
}

static void *out_of_memory(void)
{
    errno = ENOMEM;
    return nullptr;
}

static void *malloc_locked(size_t n)
{
    size_t need;
    if (!block_need(n, &need))
        return out_of_memory();
    if (!region_base && heap_reserve() != 0)
        return out_of_memory();

    HeapBlock *chosen = nullptr, *chosen_prev = nullptr;
    HeapBlock *highest = &sentinel, *highest_prev = &sentinel;
    HeapBlock *q = rover;
    for (;;) {
        HeapBlock *p = q->next;
        if (p->size >= need) {
            if (p->size <= need + 16) {
                chosen = p, chosen_prev = q;
                break;
            }
            if (!chosen || p->size < chosen->size)
                chosen = p, chosen_prev = q;
        }
        if (p != &sentinel && p->next == &sentinel)
            highest = p, highest_prev = q;
        q = p;
        if (q == rover)
            break;
    }

    if (!chosen) {
        // Grow: extend the highest free block when it ends at the break,
        // else start a new block there.
        if (highest != &sentinel && block_end(highest) == heap_break) {
            char *to = grown_break(need - highest->size);
            if (!to || move_break(to) != 0)
                return out_of_memory();
            highest->size = (size_t)(heap_break - (char *)highest);
            chosen = highest, chosen_prev = highest_prev;
        } else {
            HeapBlock *b = (HeapBlock *)heap_break;
            char *to = grown_break(need);
            if (!to || move_break(to) != 0)
                return out_of_memory();
            b->size = (size_t)(heap_break - (char *)b);
            b->next = &sentinel;
            highest->next = b;
            chosen = b, chosen_prev = highest;
        }
    }

    if (chosen->size - need < 8) {
        chosen_prev->next = chosen->next;
    } else {
        HeapBlock *rest = (HeapBlock *)((char *)chosen + need);
        rest->size = chosen->size - need;
        rest->next = chosen->next;
        chosen_prev->next = rest;
        chosen->size = need;
    }
    rover = chosen_prev;
    return (char *)chosen + sizeof(HeapBlock);
}

static void free_block(HeapBlock *block)
{
    HeapBlock *pos = heap_find_position(block);
    HeapBlock *next = pos->next;
    block->next = next;
    pos->next = block;
    if (next != &sentinel && block_end(block) == (char *)next) {
        block->size += next->size;
        block->next = next->next;
    }
    if (pos != &sentinel && block_end(pos) == (char *)block) {
        pos->size += block->size;
        pos->next = block->next;
    }
}

static void *realloc_locked(void *p, size_t n)
{
    HeapBlock *block = (HeapBlock *)((char *)p - sizeof(HeapBlock));
    size_t need;
    if (!block_need(n, &need))
        return out_of_memory();
    size_t size = block->size;
    if (need <= size) {
        if (size - need >= 8) {
            HeapBlock *tail = (HeapBlock *)((char *)block + need);
            tail->size = size - need;
            block->size = need;
            free_block(tail);
        }
        return p;
    }

    HeapBlock *pos = heap_find_position(block);
    HeapBlock *next = pos->next;
    bool adjacent = next != &sentinel && (char *)next == block_end(block);
    if (adjacent && size + next->size >= need) {
        size_t total = size + next->size;
        if (total - need >= 8) {
            HeapBlock *rest = (HeapBlock *)((char *)block + need);
            rest->size = total - need;
            rest->next = next->next;
            pos->next = rest;
            block->size = need;
        } else {
            pos->next = next->next;
            block->size = total;
        }
        return p;
    }
    if (block_end(block) == heap_break || (adjacent && block_end(next) == heap_break)) {
        size_t used = (size_t)((char *)block - region_base);
        if (need > HEAP_REGION_SIZE - used)
            return out_of_memory();
        size_t at = round_up(used + need, HEAP_BREAK_STEP);
        if (at > HEAP_REGION_SIZE || move_break(region_base + at) != 0)
            return out_of_memory();
        if (adjacent)
            pos->next = next->next;
        block->size = (size_t)(heap_break - (char *)block);
        return p;
    }
    void *q = malloc_locked(need - sizeof(HeapBlock));
    if (!q)
        return nullptr;
    memcpy(q, p, size - sizeof(HeapBlock));
    free_block(block);
    return q;
}

extern "C" void *malloc(size_t n)
{
    heap_lock();
    void *p = malloc_locked(n);
    heap_unlock();
    return p;
}

extern "C" void free(void *p)
{
    if (!p)
        return;
    heap_lock();
    free_block((HeapBlock *)((char *)p - sizeof(HeapBlock)));
    heap_unlock();
}

extern "C" void *realloc(void *p, size_t n)
{
    heap_lock();
    void *q = p ? realloc_locked(p, n) : malloc_locked(n);
    heap_unlock();
    return q;
}

extern "C" void *calloc(size_t count, size_t size)
{
    if (size && count > (size_t)-1 / size)
        return out_of_memory();
    void *p = malloc(count * size);
    if (p)
        memset(p, 0, count * size);
    return p;
}
