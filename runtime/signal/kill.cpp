// kill: signals for the own process, WM_CLOSE for a process with a window,
// termination for the rest.
#include <errno.h>
#include <signal.h>
#include <rt/signal.h>
#include <rt/users.h>
#include <rt/win32.h>
#include <rt/fork.h>
#include <windows.h>

enum : unsigned long { EXIT_BY_KILL = 256 + SIGKILL };

static int errno_from_open_failure(DWORD err)
{
    if (err == ERROR_ACCESS_DENIED)
        errno = EACCES;
    else if (err == ERROR_INVALID_PARAMETER)
        errno = ESRCH;
    else
        errno = EINVAL;
    return -1;
}

// user32 is bound only when kill needs it: loading it costs every program
// time at start and takes address space that the heap wants.
static DllEntry user32_entries[] = {
    { "EnumWindows", nullptr },
    { "GetWindowThreadProcessId", nullptr },
    { "PostMessageA", nullptr },
    { "IsWindowVisible", nullptr },
    { nullptr, nullptr },
};
typedef BOOL(WINAPI *EnumWindowsFn)(WNDENUMPROC, LPARAM);
typedef DWORD(WINAPI *WindowProcessFn)(HWND, DWORD *);
typedef BOOL(WINAPI *PostMessageFn)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(WINAPI *IsVisibleFn)(HWND);

struct WindowSearch {
    DWORD pid;
    HWND first;     // the process's first top-level window
    HWND visible;   // its first visible one
};

// A process's hidden top-level windows include the input-method window that
// the system gives every thread with windows; WM_CLOSE there closes nothing,
// so a visible window is preferred.
static BOOL CALLBACK match_window(HWND w, LPARAM arg)
{
    WindowSearch *s = (WindowSearch *)arg;
    DWORD owner = 0;
    ((WindowProcessFn)user32_entries[1].address)(w, &owner);
    if (owner != s->pid)
        return TRUE;
    if (!s->first)
        s->first = w;
    if (((IsVisibleFn)user32_entries[3].address)(w)) {
        s->visible = w;
        return FALSE;
    }
    return TRUE;
}

static int terminate_process(DWORD pid)
{
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    DWORD err = h ? 0 : GetLastError();
    bool privileged = false;
    if (!h && err == ERROR_ACCESS_DENIED) {
        privileged = set_privilege("SeDebugPrivilege", 1) != 0;
        h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        err = h ? 0 : GetLastError();
    }
    int result = 0;
    if (!h)
        result = errno_from_open_failure(err);
    else {
        if (!TerminateProcess(h, EXIT_BY_KILL))
            result = errno_from_open_failure(GetLastError());
        CloseHandle(h);
    }
    if (privileged) {
        int keep = errno;
        set_privilege("SeDebugPrivilege", 0);
        errno = keep;
    }
    return result;
}

extern "C" int kill(pid_t pid, int sig)
{
    if (pid == -1 || sig < 0 || sig >= NSIG) {
        errno = EINVAL;
        return -1;
    }
    DWORD self = GetCurrentProcessId();
    DWORD target = pid == 0 ? self : (DWORD)pid;
    if (sig == SIGKILL)
        return terminate_process(target);
    if (target == self) {
        // The existence test of the own process delivers nothing: signal 0's
        // default action would otherwise end the process.
        if (sig == 0)
            return 0;
        if (signal_table.actions[sig].sa_handler != SIG_IGN) {
            fork_child_reset_add(signal_fork_reset);
            signal_set_bits(&signal_table.pending, signal_bit(sig));
        }
        deliver_signals();
        return 0;
    }
    if (sig == 0) {
        HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, target);
        if (!h)
            return errno_from_open_failure(GetLastError());
        CloseHandle(h);
        return 0;
    }
    if (sig != SIGHUP && sig != SIGTERM) {
        errno = EINVAL;
        return -1;
    }
    WindowSearch search = { target, nullptr, nullptr };
    if (load_dll_entries("user32.dll", user32_entries))
        ((EnumWindowsFn)user32_entries[0].address)(match_window, (LPARAM)&search);
    HWND target_window = search.visible ? search.visible : search.first;
    if (!target_window)
        return terminate_process(target);
    if (!((PostMessageFn)user32_entries[2].address)(target_window, WM_CLOSE, 0, 0)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

