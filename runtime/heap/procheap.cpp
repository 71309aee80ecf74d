// The process-heap allocator of every program but the shell: thin wrappers
// over the Win32 process heap.  New memory reads as zeros.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/heap.h>
#include <windows.h>

// The name messages carry, owned by the error reporters.  Referenced weakly:
// a program that links no reporter has no name, and its messages no prefix.
extern "C" const char *program_name __attribute__((weak));

static const char *message_prefix(void)
{
    return &program_name ? program_name : nullptr;
}

static HANDLE process_heap;

// Heap messages go to the standard error handle with WriteFile: the heap
// may fail while the streams are half set up, or before they exist.  The
// form is "NAME: WHATfailed: WHY[system text]", ended by CR LF as a
// text-mode stream would.
static void heap_message(const char *what, const char *why, DWORD err)
{
    char text[512];
    size_t k = 0;
    auto put = [&](const char *s) {
        while (*s && k < sizeof text - 3)
            text[k++] = *s++;
    };
    if (const char *name = message_prefix()) {
        put(name);
        put(": ");
    }
    put(what);
    put(" failed: ");
    put(why);
    if (err) {
        char sys[256];
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 err, 0, sys, sizeof sys, nullptr);
        while (n && (sys[n - 1] == '\r' || sys[n - 1] == '\n' || sys[n - 1] == ' '))
            n--;
        sys[n] = 0;
        if (n)
            put(sys);
        else {
            char num[16];
            int i = sizeof num - 1;
            num[i] = 0;
            do
                num[--i] = (char)('0' + err % 10);
            while ((err /= 10));
            put("error ");
            put(num + i);
        }
    }
    text[k++] = '\r';
    text[k++] = '\n';
    DWORD w;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, (DWORD)k, &w, nullptr);
}

// "free(0x...)" with the pointer in lower-case hexadecimal.
static void free_what(char *out, const void *p)
{
    static const char hex[] = "0123456789abcdef";
    strcpy(out, "free(0x");
    char *d = out + 7;
    unsigned long v = (unsigned long)p;
    int shift = 28;
    while (shift > 0 && ((v >> shift) & 15) == 0)
        shift -= 4;
    for (; shift >= 0; shift -= 4)
        *d++ = hex[(v >> shift) & 15];
    strcpy(d, ")");
}

static bool heap_init(const char *what)
{
    if (process_heap)
        return true;
    process_heap = GetProcessHeap();
    if (process_heap)
        return true;
    DWORD err = GetLastError();
    heap_message(what, "GetProcessHeap() failed: ", err);
    errno = (int)err;
    return false;
}

// Exhaustion is reported as NULL, as the C contract the programs are
// written to expects: with HEAP_GENERATE_EXCEPTIONS the system would raise
// STATUS_NO_MEMORY instead and end the program before it could fall back
// or say why.  HeapAlloc does not set the last error when it fails.
static void *heap_failed(void)
{
    errno = ENOMEM;
    return nullptr;
}

ProcessHeapCalls process_heap_calls;

static void *heap_alloc(size_t n)
{
    if (process_heap_calls.alloc)
        return process_heap_calls.alloc(process_heap, HEAP_ZERO_MEMORY, n);
    return HeapAlloc(process_heap, HEAP_ZERO_MEMORY, n);
}

static void *heap_resize(void *p, size_t n)
{
    if (process_heap_calls.resize)
        return process_heap_calls.resize(process_heap, HEAP_ZERO_MEMORY, p, n);
    return HeapReAlloc(process_heap, HEAP_ZERO_MEMORY, p, n);
}

// Sizes that cannot be represented at all are refused before the heap sees
// them.
enum : size_t { LARGEST_REQUEST = 0x7FFF0000u };

extern "C" void *malloc(size_t n)
{
    if (!heap_init("malloc()"))
        return nullptr;
    if (n > LARGEST_REQUEST) {
        errno = ENOMEM;
        return nullptr;
    }
    void *p = heap_alloc(n);
    return p ? p : heap_failed();
}

extern "C" void *realloc(void *p, size_t n)
{
    if (!p)
        return malloc(n);
    if (!heap_init("realloc()"))
        return nullptr;
    if (n > LARGEST_REQUEST) {
        errno = ENOMEM;
        return nullptr;
    }
    // On failure the old block stays as it was.
    void *q = heap_resize(p, n);
    return q ? q : heap_failed();
}

extern "C" void free(void *p)
{
    if (!p)
        return;
    char what[24];
    if (!process_heap) {
        free_what(what, p);
        heap_message(what, "heap not initialized", 0);
        return;
    }
    if (!HeapFree(process_heap, 0, p)) {
        free_what(what, p);
        heap_message(what, "HeapFree() failed: ", GetLastError());
    }
}

extern "C" void *calloc(size_t count, size_t size)
{
    if (size && count > (size_t)-1 / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return malloc(count * size);   // already zero-filled
}

// The process heap has no region of its own and no lock to take.
int heap_reserve(void) { return 0; }
char *heap_region_base(void) { return nullptr; }
char *heap_region_end(void) { return nullptr; }
char *heap_current_break(void) { return nullptr; }
HeapBlock *heap_free_list(void) { return nullptr; }
void heap_lock(void) {}
void heap_unlock(void) {}
void heap_lock_reset(void) {}
