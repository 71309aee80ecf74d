// Linked into test builds of the shell (build/tests/lowmem/sh.exe): with
// ZQV_HEAP_LIMIT=N in the environment the shell heap refuses every request
// above N bytes, as on a machine whose memory has run out, so that the
// shell's shortage paths (a dialog's long field, say) can be run as a user
// meets them.  The process-heap programs use heap_limit.cpp instead.
#include <stdlib.h>
#include <rt/heap.h>

static size_t limit;

static int over_limit(size_t n)
{
    return n > limit;
}

namespace {
struct Install {
    Install()
    {
        const char *v = getenv("ZQV_HEAP_LIMIT");
        if (!v || !*v)
            return;
        limit = strtoul(v, nullptr, 10);
        shell_heap_calls.refuse = over_limit;
    }
} install;
}
