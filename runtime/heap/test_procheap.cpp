// The process heap: zero-filled memory, refused sizes, and the message of a
// failed free on standard error.
#include "check.h"
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/heap.h>

// Defined by the error reporters when they are linked.
extern "C" char *program_name __attribute__((weak));

static bool all_zero(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i])
            return false;
    return true;
}

// Takes the address space in 64 MB blocks until the heap says no: the
// answer is NULL with ENOMEM, not an exception, and the space comes back.
static int exhaust(void)
{
    enum : size_t { BLOCK = 64u << 20 };
    static void *blocks[64];
    int n = 0;
    errno = 0;
    while (n < 64 && (blocks[n] = malloc(BLOCK)) != nullptr)
        n++;
    if (n == 64 || n < 4 || errno != ENOMEM)
        return 10;
    void *grown = realloc(blocks[0], 40 * BLOCK);
    if (grown || errno != ENOMEM || !blocks[0])
        return 11;
    for (int i = 0; i < n; i++)
        free(blocks[i]);
    void *again = malloc(BLOCK);
    if (!again)
        return 12;
    free(again);
    return 0;
}

static int fail_calls;

static void *failing_alloc(void *, unsigned long, size_t)
{
    fail_calls++;
    return nullptr;
}

static void *failing_resize(void *, unsigned long, void *, size_t)
{
    fail_calls++;
    return nullptr;
}

// A heap that refuses every request, through the seam.
static void test_refusing_heap(void)
{
    test_case("refusing heap");
    unsigned char *kept = (unsigned char *)malloc(100);
    CHECK(kept != nullptr);
    memset(kept, 0x5A, 100);
    process_heap_calls.alloc = failing_alloc;
    process_heap_calls.resize = failing_resize;
    errno = 0;
    CHECK(malloc(10) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    errno = 0;
    CHECK(calloc(3, 4) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    errno = 0;
    CHECK(realloc(kept, 5000) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    CHECK(kept[0] == 0x5A && kept[99] == 0x5A);
    errno = 0;
    CHECK(realloc(nullptr, 7) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    CHECK_EQ(fail_calls, 4);
    process_heap_calls.alloc = nullptr;
    process_heap_calls.resize = nullptr;
    free(kept);
    void *p = malloc(10);
    CHECK(p != nullptr);
    free(p);
    test_case(nullptr);
}

static int bad_free(void)
{
    static char not_from_the_heap[64];
    if (&program_name)
        program_name = (char *)"tp";
    free(not_from_the_heap + 16);
    return 0;
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "-badfree") == 0)
        return bad_free();
    if (argc > 1 && strcmp(argv[1], "-exhaust") == 0)
        return exhaust();

    unsigned char *p = (unsigned char *)malloc(5000);
    CHECK(p && all_zero(p, 5000));
    memset(p, 0xEE, 5000);
    p = (unsigned char *)realloc(p, 20000);
    CHECK(p && p[4999] == 0xEE && all_zero(p + 5000, 15000));
    free(p);
    free(nullptr);
    unsigned char *c = (unsigned char *)calloc(100, 30);
    CHECK(c && all_zero(c, 3000));
    free(c);

    const size_t refused[] = { (size_t)-1, (size_t)-15, 0x80000000u };
    for (size_t n : refused) {
        test_case("refused size");
        errno = 0;
        CHECK(malloc(n) == nullptr);
        CHECK_EQ(errno, ENOMEM);
        void *q = malloc(8);
        errno = 0;
        CHECK(realloc(q, n) == nullptr);
        CHECK_EQ(errno, ENOMEM);
        free(q);
    }
    errno = 0;
    CHECK(calloc(0x10000, 0x10001) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    test_case(nullptr);
    CHECK(heap_region_base() == nullptr && heap_free_list() == nullptr);
    test_refusing_heap();

    // A pointer the heap never gave out: the message names the program and
    // the pointer, and the program goes on.
    ChildResult r;
    CHECK(run_child(test_command("test_procheap", "-badfree"), nullptr, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 0);
    const char *want = &program_name ? "tp: free(0x" : "free(0x";
    CHECK(r.err && strncmp(r.err, want, strlen(want)) == 0 &&
          test_contains(r.err, ") failed: HeapFree() failed: "));
    CHECK(r.err && r.err_len >= 2 && r.err[r.err_len - 2] == '\r' && r.err[r.err_len - 1] == '\n');
    child_result_free(&r);

    // Exhaustion in a child: it ends normally (an exception would end it
    // with 0xC0000017) after seeing NULL.
    test_case("exhaustion");
    CHECK(run_child(test_command("test_procheap", "-exhaust"), nullptr, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 0);
    child_result_free(&r);
    test_case(nullptr);
    return check_summary();
}
