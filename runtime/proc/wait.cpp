// waitpid and wait over child_list, the children's times, times, getpid,
// getppid and sleep.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/times.h>
#include <rt/proc.h>
#include <rt/fd.h>
#include <windows.h>

static unsigned long children_user_ticks, children_system_ticks;
static DWORD times_start_tick;

enum {
    SIG_INT = 2, SIG_ILL = 4, SIG_TRAP = 5, SIG_ABRT = 6, SIG_FPE = 8, SIG_SEGV = 11,
    EXIT_BY_SIGNAL = 256,        // a runtime process ended by a signal: 256 + signal
    EXIT_BY_SIGNAL_END = 512,
    CTRL_C_EXIT_CODE = 0xC000013A,   // ended by Ctrl-C
};

struct ExceptionSignal {
    unsigned long first, last;
    int signal;
};

static const ExceptionSignal exception_signals[] = {
    { 0xC0000005, 0xC0000005, SIG_SEGV },   // access violation
    { 0x80000002, 0x80000002, SIG_SEGV },   // datatype misalignment
    { 0xC000008C, 0xC000008C, SIG_SEGV },   // array bounds exceeded
    { 0xC00000FD, 0xC00000FD, SIG_SEGV },   // stack overflow
    { 0x80000003, 0x80000004, SIG_TRAP },   // breakpoint, single step
    { 0xC000001D, 0xC000001D, SIG_ILL },    // illegal instruction
    { 0xC0000096, 0xC0000096, SIG_ILL },    // privileged instruction
    { 0xC000008D, 0xC0000095, SIG_FPE },    // floating point, integer divide and overflow
    { CTRL_C_EXIT_CODE, CTRL_C_EXIT_CODE, SIG_INT },
};

int wait_status(unsigned long e)
{
    if (e & 0x80000000u) {
        for (const ExceptionSignal &x : exception_signals)
            if (e >= x.first && e <= x.last)
                return x.signal;
        return SIG_ABRT;
    }
    if (e >= EXIT_BY_SIGNAL && e < EXIT_BY_SIGNAL_END)
        return (int)e;
    return (int)(e << 8);
}

long long filetime_to_ticks(const void *filetime)
{
    const FILETIME *f = (const FILETIME *)filetime;
    if (f->dwHighDateTime >= 100000)
        return -1;
    unsigned long long v = ((unsigned long long)f->dwHighDateTime << 32) | f->dwLowDateTime;
    return (long long)(v / 100000);
}

void **live_child_handles(int extra, int *count, int *reaped)
{
    int live = 0, done = 0;
    for (ChildRecord *r = child_list; r; r = r->next)
        r->reaped ? done++ : live++;
    void **v = (void **)malloc((extra + live + 1) * sizeof *v);
    if (!v)
        return nullptr;
    int i = extra + live;
    for (ChildRecord *r = child_list; r; r = r->next)
        if (!r->reaped)
            v[--i] = r->handle;
    *count = extra + live;
    if (reaped)
        *reaped = done;
    return v;
}

static void reap(ChildRecord *r)
{
    DWORD code = 0;
    GetExitCodeProcess(r->handle, &code);
    r->exit_code = code;
    FILETIME created, ended, kernel, user;
    if (GetProcessTimes(r->handle, &created, &ended, &kernel, &user)) {
        long long u = filetime_to_ticks(&user), k = filetime_to_ticks(&kernel);
        if (u > 0)
            children_user_ticks += (unsigned long)u;
        if (k > 0)
            children_system_ticks += (unsigned long)k;
    }
    CloseHandle(r->handle);
    r->handle = nullptr;
    r->reaped = 1;
}

static ChildRecord *record_of_handle(void *h)
{
    for (ChildRecord *r = child_list; r; r = r->next)
        if (!r->reaped && r->handle == h)
            return r;
    return nullptr;
}

static ChildRecord *reaped_match(pid_t pid)
{
    for (ChildRecord *r = child_list; r; r = r->next)
        if (r->reaped && (pid == -1 || r->pid == (unsigned long)pid))
            return r;
    return nullptr;
}

static pid_t report(ChildRecord *r, int *status)
{
    if (status)
        *status = wait_status(r->exit_code);
    for (ChildRecord **p = &child_list; *p; p = &(*p)->next)
        if (*p == r) {
            *p = r->next;
            break;
        }
    pid_t pid = (pid_t)r->pid;
    free(r);
    return pid;
}

// One signalled handle among all live children.  WaitForMultipleObjects
// takes at most 64 handles, so more children are waited for in groups: each
// group is polled, and without WNOHANG the groups are then waited on in
// turn for a short slice each, so no child waits for long unnoticed.
enum { WAIT_GROUP = MAXIMUM_WAIT_OBJECTS, GROUP_SLICE_MS = 5 };

static int wait_any(void **handles, int n, bool no_hang, HANDLE *which)
{
    if (n <= WAIT_GROUP) {
        DWORD r = WaitForMultipleObjects((DWORD)n, (HANDLE *)handles, FALSE,
                                         no_hang ? 0 : INFINITE);
        if (r < WAIT_OBJECT_0 + (DWORD)n) {
            *which = handles[r - WAIT_OBJECT_0];
            return 1;
        }
        if (r == WAIT_TIMEOUT)
            return 0;
        errno_from_win32();
        return -1;
    }
    for (int round = 0;; round++) {
        for (int first = 0; first < n; first += WAIT_GROUP) {
            int size = n - first < WAIT_GROUP ? n - first : WAIT_GROUP;
            DWORD slice = (no_hang || round == 0) ? 0 : GROUP_SLICE_MS;
            DWORD r = WaitForMultipleObjects((DWORD)size, (HANDLE *)handles + first, FALSE, slice);
            if (r < WAIT_OBJECT_0 + (DWORD)size) {
                *which = handles[first + (int)(r - WAIT_OBJECT_0)];
                return 1;
            }
            if (r != WAIT_TIMEOUT) {
                errno_from_win32();
                return -1;
            }
        }
        if (no_hang)
            return 0;
    }
}

// Above 64 handles the groups are polled, then waited on in turn for a
// slice each until the time is up.
int wait_any_handle(void *const *handles, int count, unsigned long timeout_ms)
{
    if (count <= WAIT_GROUP) {
        DWORD r = WaitForMultipleObjects((DWORD)count, (HANDLE *)handles, FALSE, timeout_ms);
        if (r < WAIT_OBJECT_0 + (DWORD)count)
            return (int)(r - WAIT_OBJECT_0);
        if (r == WAIT_TIMEOUT)
            return -1;
        errno_from_win32();
        return -2;
    }
    DWORD start = GetTickCount();
    for (int round = 0;; round++) {
        for (int first = 0; first < count; first += WAIT_GROUP) {
            int size = count - first < WAIT_GROUP ? count - first : WAIT_GROUP;
            DWORD r = WaitForMultipleObjects((DWORD)size, (HANDLE *)handles + first, FALSE,
                                             round == 0 ? 0 : GROUP_SLICE_MS);
            if (r < WAIT_OBJECT_0 + (DWORD)size)
                return first + (int)(r - WAIT_OBJECT_0);
            if (r != WAIT_TIMEOUT) {
                errno_from_win32();
                return -2;
            }
        }
        if (timeout_ms != INFINITE && GetTickCount() - start >= timeout_ms)
            return -1;
    }
}

extern "C" pid_t waitpid(pid_t pid, int *status, int options)
{
    if (ChildRecord *r = reaped_match(pid))
        return report(r, status);
    if (pid != -1) {
        ChildRecord *r = child_list;
        while (r && r->pid != (unsigned long)pid)
            r = r->next;
        if (!r) {
            errno = ECHILD;
            return -1;
        }
    }
    for (;;) {
        int n;
        void **handles = live_child_handles(0, &n, nullptr);
        if (!handles)
            return -1;
        if (n == 0) {
            free(handles);
            errno = ECHILD;
            return -1;
        }
        HANDLE h = nullptr;
        int got = wait_any(handles, n, (options & WNOHANG) != 0, &h);
        free(handles);
        if (got <= 0)
            return -1;
        ChildRecord *r = record_of_handle(h);
        if (!r)
            continue;
        reap(r);
        if (pid == -1 || r->pid == (unsigned long)pid)
            return report(r, status);
    }
}

extern "C" pid_t wait(int *status)
{
    return waitpid(-1, status, 0);
}

extern "C" clock_t times(struct tms *buf)
{
    if (!buf) {
        times_start_tick = GetTickCount();
        return -1;
    }
    buf->tms_utime = buf->tms_stime = 0;
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    if (self) {
        FILETIME created, ended, kernel, user;
        if (GetProcessTimes(self, &created, &ended, &kernel, &user)) {
            long long u = filetime_to_ticks(&user), k = filetime_to_ticks(&kernel);
            buf->tms_utime = u > 0 ? (clock_t)u : 0;
            buf->tms_stime = k > 0 ? (clock_t)k : 0;
        }
        CloseHandle(self);
    }
    buf->tms_cutime = (clock_t)children_user_ticks;
    buf->tms_cstime = (clock_t)children_system_ticks;
    return (clock_t)((GetTickCount() + 5 - times_start_tick) / 10);
}

extern "C" pid_t getpid(void)
{
    return (pid_t)GetCurrentProcessId();
}

// The parent's id is the InheritedFromUniqueProcessId of the process's
// basic information, which only ntdll gives.
struct BasicInformation {
    LONG exit_status;
    void *peb;
    ULONG_PTR affinity;
    LONG priority;
    ULONG_PTR unique_id;
    ULONG_PTR parent_id;
};
typedef LONG(__stdcall *QueryInformationProcess)(HANDLE, int, void *, ULONG, ULONG *);

extern "C" pid_t getppid(void)
{
    static QueryInformationProcess query;
    static bool looked;
    if (!looked) {
        looked = true;
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        if (ntdll)
            query = (QueryInformationProcess)(void *)GetProcAddress(ntdll, "NtQueryInformationProcess");
    }
    BasicInformation info;
    if (!query || query(GetCurrentProcess(), 0, &info, sizeof info, nullptr) != 0 || !info.parent_id)
        return 1;
    return (pid_t)info.parent_id;
}

extern "C" unsigned sleep(unsigned seconds)
{
    Sleep(seconds * 1000);
    return 0;
}
