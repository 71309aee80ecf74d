// Linked into test builds of programs (build/bin/lowmem): with
// ZQV_HEAP_LIMIT=N in the environment every heap request above N bytes is
// refused, as on a machine whose memory has run out, so that the programs'
// shortage paths can be run from the command line.
#include <stdlib.h>
#include <rt/heap.h>
#include <windows.h>

static size_t limit;

static void *limited_alloc(void *heap, unsigned long flags, size_t n)
{
    return n > limit ? nullptr : HeapAlloc(heap, flags, n);
}

static void *limited_resize(void *heap, unsigned long flags, void *p, size_t n)
{
    return n > limit ? nullptr : HeapReAlloc(heap, flags, p, n);
}

namespace {
struct Install {
    Install()
    {
        const char *v = getenv("ZQV_HEAP_LIMIT");
        if (!v || !*v)
            return;
        limit = strtoul(v, nullptr, 10);
        process_heap_calls.alloc = limited_alloc;
        process_heap_calls.resize = limited_resize;
    }
} install;
}
