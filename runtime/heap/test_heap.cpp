// The shell heap: block sizes, merging, realloc in place, wrapping sizes,
// a long randomised run against a shadow model, threads under the lock,
// exhaustion at 16 MB and the second region address.
#include "check.h"
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <rt/heap.h>
#include <windows.h>

static size_t block_size(void *p) { return ((HeapBlock *)((char *)p - sizeof(HeapBlock)))->size; }
static HeapBlock *header(void *p) { return (HeapBlock *)((char *)p - sizeof(HeapBlock)); }

static bool is_free_block(HeapBlock *b)
{
    HeapBlock *s = heap_free_list();
    for (HeapBlock *f = s->next; f != s; f = f->next)
        if (f == b)
            return true;
    return false;
}

// Live allocations the test knows about, with the byte pattern each holds.
struct Shadow {
    unsigned char *p;
    size_t len;
    unsigned char seed;
};

static bool pattern_ok(const Shadow &s)
{
    for (size_t i = 0; i < s.len; i++)
        if (s.p[i] != (unsigned char)(s.seed + i * 7))
            return false;
    return true;
}

static void fill(Shadow &s)
{
    for (size_t i = 0; i < s.len; i++)
        s.p[i] = (unsigned char)(s.seed + i * 7);
}

// The whole region from its base to the break is tiled by blocks; the free
// list runs in increasing address order with no two blocks touching, and
// every live allocation starts a block that is not free and holds it.
static bool heap_consistent(Shadow *live, int n, const char **why)
{
    char *base = heap_region_base(), *brk_at = heap_current_break();
    HeapBlock *s = heap_free_list();
    HeapBlock *prev = nullptr;
    for (HeapBlock *f = s->next; f != s; f = f->next) {
        if ((char *)f < base || (char *)f + f->size > brk_at) {
            *why = "free block outside the heap";
            return false;
        }
        if (prev && (f <= prev || (char *)prev + prev->size > (char *)f)) {
            *why = "free list out of order or overlapping";
            return false;
        }
        if (prev && (char *)prev + prev->size == (char *)f) {
            *why = "adjacent free blocks not merged";
            return false;
        }
        prev = f;
    }
    // Sort the live pointers so that one walk checks them all.
    Shadow **order = (Shadow **)malloc((n + 1) * sizeof(Shadow *));
    int k = 0;
    for (int i = 0; i < n; i++)
        if (live[i].p) {
            int j = k++;
            while (j > 0 && order[j - 1]->p > live[i].p) {
                order[j] = order[j - 1];
                j--;
            }
            order[j] = &live[i];
        }
    HeapBlock *next_free = s->next;
    int next_live = 0;
    char *b = base;
    bool ok = true;
    while (ok && b < brk_at) {
        HeapBlock *h = (HeapBlock *)b;
        if (h->size < 8 || h->size % 8 || b + h->size > brk_at) {
            *why = "bad block size in the walk";
            ok = false;
            break;
        }
        bool is_free = h == next_free;
        if (is_free)
            next_free = next_free->next;
        if (next_live < k && (char *)order[next_live]->p - 8 < b + h->size) {
            Shadow *sh = order[next_live];
            if (sh->p - 8 != (unsigned char *)b || is_free || sh->len > h->size - 8) {
                *why = "allocation not at a block of its own";
                ok = false;
            }
            next_live++;
        }
        b += h->size;
    }
    if (ok && b != brk_at) {
        *why = "blocks do not end at the break";
        ok = false;
    }
    if (ok && next_free != s) {
        *why = "free block not met in the walk";
        ok = false;
    }
    if (ok && next_live != k) {
        *why = "allocation outside the walk";
        ok = false;
    }
    free(order);
    return ok;
}

static void check_consistent(Shadow *live, int n)
{
    const char *why = "";
    bool ok = heap_consistent(live, n, &why);
    if (!ok)
        test_say(why), test_say("\r\n");
    CHECK(ok);
}

static void test_sizes(void)
{
    struct { size_t n, block; } table[] = {
        { 0, 8 }, { 1, 16 }, { 7, 16 }, { 8, 16 }, { 9, 24 }, { 16, 24 }, { 17, 32 }, { 100, 112 },
        { 4096, 4104 },
    };
    void *zero1 = malloc(0), *zero2 = malloc(0);
    CHECK(zero1 && zero2 && zero1 != zero2);
    free(zero1);
    free(zero2);
    for (auto &c : table) {
        test_case("size table");
        void *p = malloc(c.n);
        CHECK(p != nullptr);
        CHECK_EQ((size_t)p % 8, 0);
        CHECK_EQ(block_size(p), c.block);
        free(p);
    }
    test_case(nullptr);
    CHECK(heap_region_base() == HEAP_FIRST_BASE);
    CHECK_EQ((size_t)(heap_current_break() - heap_region_base()) % HEAP_BREAK_STEP, 0);
}

static void test_merging(void)
{
    for (int order = 0; order < 2; order++) {
        test_case(order ? "free second first" : "free first first");
        // Blocks larger than any free one come from the top of the heap, one
        // after the other.
        char *a = (char *)malloc(100000), *b = (char *)malloc(100000), *c = (char *)malloc(40);
        CHECK(header(b) == (HeapBlock *)(a + block_size(a) - 8));
        size_t both = block_size(a) + block_size(b);
        free(order ? b : a);
        free(order ? a : b);
        CHECK(is_free_block(header(a)));
        CHECK(!is_free_block(header(b)));
        CHECK(header(a)->size >= both);
        free(c);
    }
    test_case(nullptr);
}

static void test_realloc_in_place(void)
{
    // A block larger than anything free is placed at the break: growing it
    // keeps the pointer and moves the break.
    char *p = (char *)malloc(200000);
    CHECK(p != nullptr);
    memset(p, 0x5A, 200000);
    char *before = heap_current_break();
    char *q = (char *)realloc(p, 300000);
    CHECK(q == p);
    CHECK(heap_current_break() > before);
    CHECK_EQ((size_t)(heap_current_break() - heap_region_base()) % HEAP_BREAK_STEP, 0);
    CHECK(q[0] == 0x5A && q[199999] == 0x5A);

    // Shrinking gives back a tail only when it is 8 bytes or more.
    char *r = (char *)malloc(100);   // a 112-byte block
    char *guard = (char *)malloc(8);
    CHECK_EQ(block_size(r), 112);
    CHECK(realloc(r, 97) == r);      // still 112
    CHECK_EQ(block_size(r), 112);
    CHECK(realloc(r, 89) == r);      // 104: an 8-byte tail is freed
    CHECK_EQ(block_size(r), 104);
    CHECK(is_free_block((HeapBlock *)(r - 8 + 104)));
    // Growing back into the free tail keeps the pointer.
    CHECK(realloc(r, 100) == r);
    CHECK_EQ(block_size(r), 112);
    free(guard);
    free(r);
    free(q);
}

static void test_wrapping_sizes(void)
{
    const size_t sizes[] = { (size_t)-1, (size_t)-8, (size_t)-15, (size_t)-16, 0x80000000u,
                             HEAP_REGION_SIZE };
    for (size_t n : sizes) {
        test_case("refused size");
        errno = 0;
        CHECK(malloc(n) == nullptr);
        CHECK_EQ(errno, ENOMEM);
    }
    char *p = (char *)malloc(32);
    memcpy(p, "keep me", 8);
    for (size_t n : sizes) {
        test_case("refused realloc");
        errno = 0;
        CHECK(realloc(p, n) == nullptr);
        CHECK_EQ(errno, ENOMEM);
        CHECK_STR(p, "keep me");
    }
    errno = 0;
    CHECK(calloc(0x10000, 0x10001) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    char *z = (char *)calloc(10, 10);
    bool zero = true;
    for (int i = 0; i < 100; i++)
        zero = zero && z[i] == 0;
    CHECK(zero);
    free(z);
    free(p);
    test_case(nullptr);
}

static size_t refused_above;
static int refuse_above(size_t n) { return n > refused_above; }

// The test seam: what it refuses fails as a full region does, leaving a
// block that was to grow as it was; the rest is served; cleared, the heap
// serves everything again.
static void test_refusing_seam(void)
{
    test_case("refusing seam");
    char *kept = (char *)malloc(32);
    memcpy(kept, "keep me", 8);
    refused_above = 1000;
    shell_heap_calls.refuse = refuse_above;
    errno = 0;
    CHECK(malloc(1001) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    errno = 0;
    CHECK(calloc(11, 100) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    errno = 0;
    CHECK(realloc(kept, 5000) == nullptr);
    CHECK_EQ(errno, ENOMEM);
    CHECK_STR(kept, "keep me");
    void *small = malloc(1000);
    CHECK(small != nullptr);
    free(small);
    shell_heap_calls.refuse = nullptr;
    void *big = malloc(5000);
    CHECK(big != nullptr);
    free(big);
    free(kept);
    test_case(nullptr);
}

static unsigned long rng = 12345;
static unsigned long next_random(void)
{
    rng = rng * 1103515245u + 12345u;
    return (rng >> 8) & 0xFFFFFF;
}

static size_t random_size(void)
{
    unsigned long r = next_random();
    if (r % 50 == 0)
        return r % 40000;
    if (r % 7 == 0)
        return r % 2000;
    return r % 120;
}

enum { SLOTS = 300 };
static Shadow live[SLOTS];

static void test_random_run(void)
{
    bool contents = true, nonnull = true;
    for (int op = 1; op <= 30000; op++) {
        Shadow &s = live[next_random() % SLOTS];
        if (!s.p) {
            s.len = random_size();
            s.seed = (unsigned char)next_random();
            s.p = (unsigned char *)malloc(s.len);
            nonnull = nonnull && s.p;
            if (s.p)
                fill(s);
        } else if (next_random() % 3 == 0) {
            contents = contents && pattern_ok(s);
            size_t len = random_size();
            unsigned char *q = (unsigned char *)realloc(s.p, len);
            nonnull = nonnull && q;
            if (q) {
                s.p = q;
                size_t kept = len < s.len ? len : s.len;
                Shadow head = { q, kept, s.seed };
                contents = contents && pattern_ok(head);
                s.len = len;
                fill(s);
            }
        } else {
            contents = contents && pattern_ok(s);
            free(s.p);
            s.p = nullptr;
        }
        if (op % 1000 == 0) {
            test_case("random run");
            check_consistent(live, SLOTS);
        }
    }
    CHECK(contents);
    CHECK(nonnull);
    for (Shadow &s : live) {
        if (s.p) {
            contents = contents && pattern_ok(s);
            free(s.p);
            s.p = nullptr;
        }
    }
    CHECK(contents);
    check_consistent(live, 0);
    test_case(nullptr);
}

// Threads allocate at once; each keeps its own live set.
struct ThreadWork {
    Shadow slots[64];
    unsigned long seed;
    bool ok;
};

static DWORD WINAPI allocating_thread(void *arg)
{
    ThreadWork *w = (ThreadWork *)arg;
    w->ok = true;
    for (int op = 0; op < 20000; op++) {
        w->seed = w->seed * 1103515245u + 12345u;
        Shadow &s = w->slots[(w->seed >> 8) % 64];
        if (s.p) {
            w->ok = w->ok && pattern_ok(s);
            free(s.p);
            s.p = nullptr;
        } else {
            s.len = (w->seed >> 12) % 300;
            s.seed = (unsigned char)(w->seed >> 4);
            s.p = (unsigned char *)malloc(s.len);
            if (!s.p)
                w->ok = false;
            else
                fill(s);
        }
    }
    for (Shadow &s : w->slots)
        if (s.p) {
            w->ok = w->ok && pattern_ok(s);
            free(s.p);
            s.p = nullptr;
        }
    return 0;
}

static DWORD WINAPI locked_out_thread(void *arg)
{
    void *p = malloc(24);
    free(p);
    *(volatile LONG *)arg = 1;
    return 0;
}

static void test_threads(void)
{
    static ThreadWork work[4];
    HANDLE threads[4];
    for (int i = 0; i < 4; i++) {
        work[i].seed = 77 + i;
        threads[i] = CreateThread(nullptr, 0, allocating_thread, &work[i], 0, nullptr);
    }
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (int i = 0; i < 4; i++) {
        CHECK(work[i].ok);
        CloseHandle(threads[i]);
    }
    test_case("after threads");
    check_consistent(live, 0);

    // The lock keeps another thread out, and its holder may allocate.
    test_case("lock");
    volatile LONG done = 0;
    heap_lock();
    void *mine = malloc(16);
    CHECK(mine != nullptr);
    HANDLE t = CreateThread(nullptr, 0, locked_out_thread, (void *)&done, 0, nullptr);
    Sleep(200);
    CHECK_EQ(done, 0);
    heap_unlock();
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CHECK_EQ(done, 1);
    free(mine);
    test_case(nullptr);
}

static void test_exhaustion(void)
{
    enum { MEG = 1 << 20 };
    // Moving the break by hand commits whole pages and gives them back.
    char *old = (char *)sbrk(0);
    CHECK((char *)sbrk(6000) == old);
    CHECK(heap_current_break() == old + 6000);
    old[5999] = 1;   // committed
    char *page_after = (char *)((((size_t)old + 5999) & ~(size_t)4095) + 4096);
    CHECK_EQ(brk(old), 0);
    CHECK(heap_current_break() == old);
    MEMORY_BASIC_INFORMATION mi;
    CHECK(VirtualQuery(page_after - 4096, &mi, sizeof mi) &&
          (page_after - 4096 < old ? mi.State == MEM_COMMIT : mi.State == MEM_RESERVE));

    static void *big[32];
    int n = 0;
    while (n < 32 && (big[n] = malloc(MEG)) != nullptr)
        n++;
    CHECK_EQ(errno, ENOMEM);
    // 16 MB hold 15 such blocks beside start-up's data and the earlier tests.
    CHECK(n >= 14 && n <= 15);
    static void *small[20000];
    int m = 0;
    while (m < 20000 && (small[m] = malloc(1000)) != nullptr)
        m++;
    CHECK(m < 20000);
    CHECK(heap_current_break() <= heap_region_end());
    CHECK(heap_region_end() - heap_current_break() < 1024 + 512);
    for (int i = 0; i < n; i++)
        free(big[i]);
    for (int i = 0; i < m; i++)
        free(small[i]);
    check_consistent(live, 0);
    // After freeing, the space is there again.
    void *again = malloc(4 * MEG);
    CHECK(again != nullptr);
    free(again);

    CHECK(sbrk(0) == heap_current_break());
    CHECK(sbrk(HEAP_REGION_SIZE) == nullptr);
    CHECK_EQ(brk(heap_region_end() + 1), -1);
    CHECK_EQ(brk(heap_region_base() - 1), -1);
}

// The child's side of the address test: report where the region lies.
static int report_base(void)
{
    free(malloc(1));
    static const char hex[] = "0123456789abcdef";
    char text[12];
    unsigned long v = (unsigned long)heap_region_base();
    for (int i = 0; i < 8; i++)
        text[i] = hex[(v >> (28 - 4 * i)) & 15];
    text[8] = '\n';
    write(1, text, 9);
    return 0;
}

static void take_first_region(void *pi, void *)
{
    HANDLE process = ((PROCESS_INFORMATION *)pi)->hProcess;
    if (!VirtualAllocEx(process, HEAP_FIRST_BASE, 0x10000, MEM_RESERVE, PAGE_READWRITE))
        test_say("cannot reserve 0x01000000 in the child\r\n");
}

static void test_region_address(void)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    char cmd[MAX_PATH + 20] = "\"";
    strcat(cmd, self);
    strcat(cmd, "\" -base");
    ChildResult r;
    test_case("first address free");
    CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
    CHECK_STR(r.out, "01000000\n");
    child_result_free(&r);
    test_case("first address taken");
    CHECK(run_child_prepared(cmd, nullptr, nullptr, 0, take_first_region, nullptr, &r));
    CHECK_STR(r.out, "02000000\n");
    child_result_free(&r);
    test_case(nullptr);
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "-base") == 0)
        return report_base();
    test_sizes();
    test_merging();
    test_realloc_in_place();
    test_wrapping_sizes();
    test_refusing_seam();
    test_random_run();
    test_threads();
    test_region_address();
    test_exhaustion();
    return check_summary();
}
