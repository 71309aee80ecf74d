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
    return check_summary();
}
