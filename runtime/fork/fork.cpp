// fork over Win32: the parent writes its heap, the committed part of its
// main stack and its static data into an inheritable mapping and starts its
// own executable with "-~ <handle> <build date>"; the child puts the three
// images back at the same addresses and jumps into the parent's fork call,
// which returns a second time, with 0.
//
// Why the addresses agree: the executable has a fixed image base (linked
// with --disable-dynamicbase), the shell heap is reserved at a fixed address,
// and the loader places the main thread's stack at the same place for the
// same executable.  The child checks the heap and the stack before it
// touches anything.
#include <errno.h>
#include <process.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <rt/heap.h>
#include <rt/proc.h>
#include <rt/signal.h>
#include <rt/startup.h>
#include <rt/win32.h>
#include <rt/users.h>
#include <windows.h>

// The linker's section bounds.  ld's default PE script puts .rdata between
// .data and .bss and the import tables after .bss; only the two writable
// ranges are copied.
extern "C" char image_data_start[] __asm__("__data_start__");
extern "C" char image_data_end[] __asm__("__data_end__");
extern "C" char image_bss_start[] __asm__("__bss_start__");
extern "C" char image_bss_end[] __asm__("__bss_end__");

static jmp_buf fork_jump_buffer;

// The child's scratch stack.  Everything from the heap decommit to the
// longjmp runs on it, including VirtualAlloc, VirtualProtect, UnmapViewOfFile
// and CloseHandle, whose frames (under Wine in particular) need far more
// than a page.  Freed by the child once it is back on the restored stack.
enum : size_t { SCRATCH_STACK_SIZE = 64 * 1024 };
static void *fork_scratch_block;

enum : size_t { PAGE = 4096 };
static const char MISMATCH_TITLE[] = "Korn Shell Error";

// user32 is bound when the box is needed: importing it at load time can move
// the shell heap off its first address under Wine (see docs/platform.md).
static DllEntry user32_entries[] = { { "MessageBoxA", nullptr }, { nullptr, nullptr } };
typedef int(WINAPI *MessageBoxFn)(HWND, const char *, const char *, UINT);

static size_t data_image_size(void)
{
    return (size_t)(image_data_end - image_data_start) + (size_t)(image_bss_end - image_bss_start);
}

static bool is_read_write(const MEMORY_BASIC_INFORMATION &m)
{
    if (m.State != MEM_COMMIT || (m.Protect & PAGE_GUARD))
        return false;
    DWORD p = m.Protect & 0xFF;
    return p == PAGE_READWRITE || p == PAGE_WRITECOPY || p == PAGE_EXECUTE_READWRITE ||
           p == PAGE_EXECUTE_WRITECOPY;
}

extern "C" size_t region_extent(RegionExtent *extent, const void *address, int follow)
{
    extent->base = nullptr;
    extent->size = 0;
    MEMORY_BASIC_INFORMATION m;
    if (VirtualQuery(address, &m, sizeof m) != sizeof m || !is_read_write(m))
        return 0;
    char *base = (char *)m.BaseAddress;
    size_t size = m.RegionSize;
    // Only within the same allocation: the heap, the stack and the image
    // are each one, and whatever the system placed right after them is not
    // theirs.
    void *allocation = m.AllocationBase;
    while (follow && VirtualQuery(base + size, &m, sizeof m) == sizeof m && is_read_write(m) &&
           (char *)m.BaseAddress == base + size && m.AllocationBase == allocation)
        size += m.RegionSize;
    extent->base = base;
    extent->size = size;
    return size;
}

static NT_TIB *thread_tib(void)
{
    NT_TIB *t;
    __asm__("movl %%fs:0x18, %0" : "=r"(t));
    return t;
}

// ---------------------------------------------------------------- parent

static void copy_images(unsigned char *view, const ForkImage &h)
{
    memcpy(view, &h, sizeof h);
    unsigned char *at = view + FORK_IMAGE_HEADER;
    memcpy(at, (void *)h.heap_base, h.heap_size);
    at += h.heap_size;
    memcpy(at, (void *)h.stack_base, h.stack_size);
    at += h.stack_size;
    size_t d = (size_t)(image_data_end - image_data_start);
    memcpy(at, image_data_start, d);
    memcpy(at + d, image_bss_start, (size_t)(image_bss_end - image_bss_start));
}

extern "C" pid_t fork(void)
{
    if (setjmp(fork_jump_buffer)) {
        // The child, on the restored stack.
        VirtualFree(fork_scratch_block, 0, MEM_RELEASE);
        fork_scratch_block = nullptr;
        fork_child_reset_run();
        return 0;
    }
    const char *self = self_path(nullptr);
    if (!self[0] || !heap_region_base()) {
        errno = EINVAL;
        return -1;
    }

    // Held from the measurement to the end of the copy: the heap image and
    // the free list in the data image must describe the same moment.
    heap_lock();
    ForkImage h;
    RegionExtent e;
    h.heap_base = (unsigned long)heap_region_base();
    h.heap_size = region_extent(&e, heap_region_base(), 1);
    // From the page of the saved stack pointer (VirtualQuery reports the
    // region from the queried page on) up to the top of the stack, cut at
    // the thread block's stack base, beyond which another read-write
    // allocation may follow.
    region_extent(&e, (void *)fork_jump_buffer[0].regs[7], 1);
    char *top = (char *)thread_tib()->StackBase;
    h.stack_base = (unsigned long)e.base;
    h.stack_size = e.base && e.base + e.size > top ? (size_t)(top - e.base) : e.size;
    h.data_base = (unsigned long)image_data_start;
    h.data_size = data_image_size();

    size_t total = FORK_IMAGE_HEADER + h.heap_size + h.stack_size + h.data_size;
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, (DWORD)total,
                                    nullptr);
    if (!map) {
        heap_unlock();
        fputs("Error creating mapped file\n", stderr);
        return -1;
    }
    unsigned char *view = (unsigned char *)MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        heap_unlock();
        CloseHandle(map);
        fputs("Error creating mapped view of file\n", stderr);
        return -1;
    }
    copy_images(view, h);
    heap_unlock();

    // The child inherits the mapping's handle (spawnvp lets every
    // inheritable handle through) and gets the exact argument vector.
    char handle_text[16];
    snprintf(handle_text, sizeof handle_text, "%d", (int)(INT_PTR)map);
    char *argv[] = { (char *)self, (char *)FORK_CHILD_FLAG, handle_text, (char *)fork_build_date,
                     nullptr };
    int pid = spawnvp(self, argv);
    UnmapViewOfFile(view);
    CloseHandle(map);
    return pid;
}

// ---------------------------------------------------------------- child

// What the restore needs once the child's own heap, stack and data are
// gone; it lives at the bottom of the scratch block.
struct ForkRestore {
    unsigned char *view;
    HANDLE map;
    ForkImage image;
    void *std_slots[3];         // the child's own standard handles
    unsigned char std_flags[3];
    char *stack_limit;          // the child's committed stack bottom
    bool windows_95;
};

extern "C" RT_NORETURN void fork_on_stack(void *top, void (*fn)(void *), void *arg);

// Messages of the child once its heap is gone: no streams, just the handle.
static RT_NORETURN void restore_failed(const char *text)
{
    DWORD w;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    WriteFile(err, text, (DWORD)strlen(text), &w, nullptr);
    WriteFile(err, "\r\n", 2, &w, nullptr);
    ExitProcess(1);
}

static void restore_heap(const ForkRestore *r)
{
    char *base = (char *)r->image.heap_base;
    RegionExtent e;
    if (region_extent(&e, base, 1))
        VirtualFree(base, e.size, MEM_DECOMMIT);
    if (r->image.heap_size == 0)
        return;
    if (!VirtualAlloc(base, r->image.heap_size, MEM_COMMIT, PAGE_READWRITE))
        restore_failed("Forked child cannot commit the heap");
    memcpy(base, r->view + FORK_IMAGE_HEADER, r->image.heap_size);
}

// On Windows NT the stack pages the parent had committed are committed here
// too, read-write (that also clears the child's guard page when it lies in
// the range), and when the parent's stack reached deeper than the child's
// a new guard page goes right below it (fork_child_resume made sure that
// it lies above the reservation's bottom page) and the thread block's
// stack limit follows, so that the system keeps growing the stack on
// deeper calls (and the exception dispatcher, which ignores handler
// records outside the stack limits, accepts the copied frames' records).
// When the child's stack already reaches deeper, its guard page and limit
// stay valid as they are.  Windows 95 grows stacks on its own; the image is
// only copied there.
static void restore_stack(ForkRestore *r)
{
    char *base = (char *)r->image.stack_base;
    size_t size = r->image.stack_size;
    if (!r->windows_95 && size) {
        DWORD old;
        if (!VirtualAlloc(base, size, MEM_COMMIT, PAGE_READWRITE) ||
            !VirtualProtect(base, size, PAGE_READWRITE, &old))
            restore_failed("Forked child cannot commit the stack");
        if (base < r->stack_limit) {
            VirtualAlloc(base - PAGE, PAGE, MEM_COMMIT, PAGE_READWRITE | PAGE_GUARD);
            thread_tib()->StackLimit = base;
        }
    }
    memcpy(base, r->view + FORK_IMAGE_HEADER + r->image.heap_size, size);
}

static void restore_data(const ForkRestore *r)
{
    const unsigned char *src = r->view + FORK_IMAGE_HEADER + r->image.heap_size + r->image.stack_size;
    size_t d = (size_t)(image_data_end - image_data_start);
    memcpy(image_data_start, src, d);
    memcpy(image_bss_start, src + d, (size_t)(image_bss_end - image_bss_start));
}

static bool handle_in_table(void *h)
{
    for (int fd = 0; fd < fd_table.count; fd++)
        if (fd_table.slots[fd] == h)
            return true;
    return false;
}

// Descriptors 0 to 2 hold the child's own standard handles, duplicates of
// the parent's that spawn made.  Whether one is inheritable is the child's
// own; appending is a property of the open file, which the parent's flags
// record.  The parent's own handles of 0 to 2 that were inheritable came
// along too, under the same values, with no descriptor left to close them:
// they are closed here, or a pipe's write end would stay open as long as
// the child lives.  Start-up may have found one handle in two of them.
static void take_own_std_descriptors(const ForkRestore *r)
{
    void *parent_handles[3] = {};
    for (int fd = 0; fd < 3 && fd < fd_table.count; fd++) {
        if (fd_table.flags[fd] & FDF_INHERIT)
            parent_handles[fd] = fd_table.slots[fd];
        fd_table.slots[fd] = r->std_slots[fd];
        fd_table.flags[fd] = (unsigned char)((fd_table.flags[fd] & ~FDF_INHERIT) |
                                             (r->std_flags[fd] & FDF_INHERIT));
    }
    for (int fd = 0; fd < 3; fd++) {
        void *h = parent_handles[fd];
        if (h == FD_FREE || h == FD_ABSENT || handle_in_table(h))
            continue;
        CloseHandle(h);
        for (int later = fd + 1; later < 3; later++)
            if (parent_handles[later] == h)
                parent_handles[later] = FD_FREE;
    }
}

// Runs on the scratch stack; the parent's fork continues from its end.
static RT_NORETURN void restore_images(void *arg)
{
    ForkRestore *r = (ForkRestore *)arg;
    restore_heap(r);
    restore_stack(r);
    restore_data(r);
    // From here on the static data is the parent's.
    heap_lock_reset();
    UnmapViewOfFile(r->view);
    CloseHandle(r->map);
    take_own_std_descriptors(r);
    fork_scratch_block = (char *)r;
    // longjmp loads no selector; the buffer still says which fs is current.
    unsigned short fs;
    __asm__ volatile("movw %%fs, %0" : "=r"(fs));
    fork_jump_buffer[0].seg[3] = fs;
    longjmp(fork_jump_buffer, 1);
}

static void build_mismatch(const char *date)
{
    char text[256];
    if (date)
        snprintf(text, sizeof text,
                 "Shell mismatch during fork: a shell with build date `%s' ran, instead of an "
                 "executable with build date `%s'",
                 fork_build_date, date);
    else
        snprintf(text, sizeof text,
                 "Shell mismatch during fork: a shell with build date `%s' ran, instead of an old "
                 "shell executable",
                 fork_build_date);
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
    // The box waits for someone to close it.  Only when standard error is
    // a console, or there is none (a window program), can someone be
    // expected at the screen; with standard error on a file, a pipe or the
    // null device the line above is the whole report.
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    if (!err || err == INVALID_HANDLE_VALUE || GetConsoleMode(err, &mode))
        if (load_dll_entries("user32.dll", user32_entries))
            ((MessageBoxFn)user32_entries[0].address)(nullptr, text, MISMATCH_TITLE,
                                                      MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

static unsigned long decimal(const char *s)
{
    unsigned long v = 0;
    while (s && *s >= '0' && *s <= '9')
        v = v * 10 + (unsigned long)(*s++ - '0');
    return v;
}

static bool view_holds(const unsigned char *view, size_t need)
{
    MEMORY_BASIC_INFORMATION m;
    if (VirtualQuery(view, &m, sizeof m) != sizeof m)
        return false;
    return (size_t)((unsigned char *)m.BaseAddress + m.RegionSize - view) >= need;
}

// The header must describe images that fit the mapping and a data image of
// this very executable.
static bool image_is_sound(const unsigned char *view, const ForkImage &h)
{
    unsigned long long total = (unsigned long long)FORK_IMAGE_HEADER + h.heap_size +
                               h.stack_size + h.data_size;
    return total < 0x80000000ull && view_holds(view, (size_t)total);
}

static bool data_matches(const ForkImage &h)
{
    return h.data_base == (unsigned long)image_data_start && h.data_size == data_image_size();
}

static RT_NORETURN void child_stop(const char *text, unsigned code)
{
    fputs(text, stderr);
    fflush(stderr);
    ExitProcess(code);
}

extern "C" void fork_child_resume(const char *handle_text, const char *build_date)
{
    if (!build_date || strcmp(build_date, fork_build_date) != 0) {
        build_mismatch(build_date);
        exit(1);
    }
    HANDLE map = (HANDLE)(INT_PTR)decimal(handle_text);
    if (!map) {
        fputs("Bad map file handle\n", stderr);
        exit(1);
    }
    unsigned char *view = (unsigned char *)MapViewOfFileEx(map, FILE_MAP_ALL_ACCESS, 0, 0, 0,
                                                           nullptr);
    ForkImage h;
    if (!view || !view_holds(view, FORK_IMAGE_HEADER) ||
        (memcpy(&h, view, sizeof h), !image_is_sound(view, h))) {
        fputs("Error mapping file\n", stderr);
        exit(1);
    }

    if (!heap_region_base())
        heap_reserve();
    char *own_heap = heap_region_base();
    if ((char *)h.heap_base != own_heap) {
        char text[80];
        snprintf(text, sizeof text, "Forked child base mismatch: %x %x!\n", (unsigned)h.heap_base,
                 (unsigned)(unsigned long)own_heap);
        child_stop(text, FORK_EXIT_HEAP_MISMATCH);
    }
    if (!data_matches(h))
        child_stop("Error mapping file\n", 1);

    // The parent's committed stack must lie in this thread's stack, ending
    // at the same top, with room for a guard page below it.
    NT_TIB *tib = thread_tib();
    char *own_top = (char *)tib->StackBase;
    MEMORY_BASIC_INFORMATION own, theirs;
    VirtualQuery(&own, &own, sizeof own);
    bool stack_ok = h.stack_size && (char *)h.stack_base + h.stack_size == own_top &&
                    VirtualQuery((void *)h.stack_base, &theirs, sizeof theirs) == sizeof theirs &&
                    theirs.AllocationBase == own.AllocationBase &&
                    (char *)h.stack_base >= (char *)own.AllocationBase + 2 * PAGE;
    if (!stack_ok) {
        char text[96];
        snprintf(text, sizeof text, "Forked child stack mismatch: %x %x!\n",
                 (unsigned)(h.stack_base + h.stack_size), (unsigned)(unsigned long)own_top);
        child_stop(text, FORK_EXIT_STACK_MISMATCH);
    }

    fflush(stderr);
    unsigned char *scratch = (unsigned char *)VirtualAlloc(nullptr, SCRATCH_STACK_SIZE,
                                                           MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!scratch)
        child_stop("Forked child has no scratch stack\n", 1);
    ForkRestore *r = (ForkRestore *)scratch;
    r->view = view;
    r->map = map;
    r->image = h;
    for (int fd = 0; fd < 3; fd++) {
        r->std_slots[fd] = fd_handle(fd);
        r->std_flags[fd] = fd < fd_table.count ? fd_table.flags[fd] : 0;
    }
    r->stack_limit = (char *)tib->StackLimit;
    r->windows_95 = !system_is_nt();
    fork_on_stack(scratch + SCRATCH_STACK_SIZE - 16, restore_images, r);
}
