// Placeholder for the shell's fixed-address heap: until it is written, the
// shell heap library forwards to the process heap.
#include <stdlib.h>
#include <errno.h>
#include <rt/heap.h>
#include <windows.h>

static HANDLE process_heap;

// Reports a heap failure on the standard error handle.  Kept free of the
// streams so that the heap can fail while the streams are half set up.
static void heap_message(const char *what, const char *why, DWORD err)
{
    HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    DWORD w;
    char text[256];
    DWORD n = 0;
    if (err)
        n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err,
                           0, text, sizeof text, nullptr);
    WriteFile(h, what, lstrlenA(what), &w, nullptr);
    WriteFile(h, why, lstrlenA(why), &w, nullptr);
    if (n)
        WriteFile(h, text, n, &w, nullptr);
    WriteFile(h, "\r\n", 2, &w, nullptr);
}

static bool heap_init(const char *what)
{
    if (process_heap)
        return true;
    process_heap = GetProcessHeap();
    if (process_heap)
        return true;
    DWORD err = GetLastError();
    heap_message(what, " failed: GetProcessHeap() failed: ", err);
    errno = (int)err;
    return false;
}

static void *heap_failed(void)
{
    DWORD err = GetLastError();
    errno = err ? (int)err : ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
}

// HeapAlloc raises an exception on exhaustion; sizes that cannot be
// represented at all are refused before that.
enum : size_t { LARGEST_REQUEST = 0x7FFF0000u };

extern "C" void *malloc(size_t n)
{
    if (!heap_init("malloc()"))
        return nullptr;
    if (n > LARGEST_REQUEST) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    void *p = HeapAlloc(process_heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, n);
    return p ? p : heap_failed();
}

extern "C" void *realloc(void *p, size_t n)
{
    if (!p)
        return malloc(n);
    if (!heap_init("realloc()"))
        return nullptr;
    if (n > LARGEST_REQUEST) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    void *q = HeapReAlloc(process_heap, HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, p, n);
    return q ? q : heap_failed();
}

extern "C" void free(void *p)
{
    if (!process_heap) {
        heap_message("free()", " failed: heap not initialized", 0);
        return;
    }
    if (!p)
        return;
    if (!HeapFree(process_heap, 0, p))
        heap_message("free()", " failed: HeapFree() failed: ", GetLastError());
}

extern "C" void *calloc(size_t count, size_t size)
{
    if (size && count > (size_t)-1 / size) {
        errno = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    return malloc(count * size);   // already zero-filled
}

int heap_reserve(void) { return 0; }
