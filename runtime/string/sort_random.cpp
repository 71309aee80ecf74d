// qsort, bsearch, rand and srand, and the runtime's index_search.
#include <stdlib.h>
#include <rt/string.h>

// One seed per process: seed = seed * 1103515245 + 12345, bits 16-30 out.
static unsigned long rand_seed = 1;

extern "C" void srand(unsigned seed) { rand_seed = seed; }

extern "C" int rand(void)
{
    rand_seed = rand_seed * 1103515245ul + 12345ul;
    return (int)((rand_seed >> 16) & 0x7FFF);
}

static void swap_bytes(unsigned char *a, unsigned char *b, size_t size)
{
    while (size--) {
        unsigned char t = *a;
        *a++ = *b;
        *b++ = t;
    }
}

// A Shell sort with halving gaps: no recursion and no extra memory.  Not stable.
extern "C" void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    if (count < 2 || !size)
        return;
    unsigned char *b = (unsigned char *)base;
    for (size_t gap = count / 2; gap > 0; gap /= 2)
        for (size_t i = gap; i < count; i++)
            for (size_t j = i - gap;; j -= gap) {
                unsigned char *x = b + j * size, *y = x + gap * size;
                if (compare(x, y) <= 0)
                    break;
                swap_bytes(x, y, size);
                if (j < gap)
                    break;
            }
}

extern "C" void *bsearch(const void *key, const void *base, size_t count, size_t size,
                         int (*compare)(const void *, const void *))
{
    const unsigned char *b = (const unsigned char *)base;
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int r = compare(key, b + mid * size);
        if (r == 0)
            return (void *)(b + mid * size);
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

extern "C" int index_search(int count, int (*compare)(int index))
{
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int r = compare(mid);
        if (r == 0)
            return mid;
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The low 32 bits of high:low / divisor.  The high word's own quotient
// only reaches bits 32 and up, so its remainder and the low word suffice.
extern "C" unsigned long divide_64_by_32(unsigned long high, unsigned long low, unsigned long divisor)
{
    unsigned long long n = ((unsigned long long)(high % divisor) << 32) | low;
    return (unsigned long)(n / divisor);
}
