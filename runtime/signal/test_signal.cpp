// Signal sets, masks, delivery, default actions, kill and abort.  Run with
// an argument it is its own child: the cases that end the process.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/signal.h>
#include <windows.h>

static void test_sets(void)
{
    sigset_t s;
    CHECK_EQ(sigemptyset(&s), 0);
    CHECK_EQ(s, 0);
    CHECK_EQ(sigfillset(&s), 0);
    CHECK_EQ(s, 0xFFFFFFFFul);
    sigemptyset(&s);
    CHECK_EQ(sigaddset(&s, SIGINT), 0);
    CHECK_EQ(sigaddset(&s, SIGTERM), 0);
    CHECK_EQ(s, (1ul << 2) | (1ul << 15));
    CHECK_EQ(sigismember(&s, SIGINT), 1);
    CHECK_EQ(sigismember(&s, SIGHUP), 0);
    CHECK_EQ(sigdelset(&s, SIGINT), 0);
    CHECK_EQ(sigismember(&s, SIGINT), 0);
    // Signal 32 shares bit 0 with signal 0.
    sigemptyset(&s);
    CHECK_EQ(sigaddset(&s, 32), 0);
    CHECK_EQ(s, 1);
    CHECK_EQ(sigismember(&s, 0), 1);
    struct BadCase {
        const char *name;
        int sig;
    } bad[] = { { "33", 33 }, { "-1", -1 }, { "1000", 1000 } };
    for (const BadCase &c : bad) {
        test_case(c.name);
        errno = 0;
        CHECK_EQ(sigaddset(&s, c.sig), -1);
        CHECK_EQ(errno, EINVAL);
        errno = 0;
        CHECK_EQ(sigdelset(&s, c.sig), -1);
        CHECK_EQ(sigismember(&s, c.sig), -1);
        CHECK_EQ(errno, EINVAL);
        CHECK_EQ(raise(c.sig), -1);
        CHECK(signal(c.sig, SIG_IGN) == SIG_ERR);
        CHECK_EQ(sigaction(c.sig, nullptr, nullptr), -1);
    }
    test_case(nullptr);
}

static void test_procmask(void)
{
    sigset_t s, old;
    sigemptyset(&s);
    sigprocmask(SIG_SETMASK, &s, nullptr);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGKILL);
    CHECK_EQ(sigprocmask(SIG_BLOCK, &s, &old), 0);
    CHECK_EQ(old, 0);
    sigprocmask(SIG_BLOCK, nullptr, &old);
    CHECK_EQ(old, 1ul << SIGINT);   // SIGKILL never blocked
    sigfillset(&s);
    sigprocmask(SIG_SETMASK, &s, nullptr);
    sigprocmask(SIG_SETMASK, nullptr, &old);
    CHECK_EQ(old, ~(1ul << SIGKILL));
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    sigprocmask(SIG_UNBLOCK, nullptr, &old);
    CHECK_EQ(old, ~((1ul << SIGKILL) | (1ul << SIGTERM)));
    errno = 0;
    CHECK_EQ(sigprocmask(3, &s, nullptr), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(sigprocmask(-1, &s, nullptr), -1);
    sigemptyset(&s);
    sigprocmask(SIG_SETMASK, &s, nullptr);
}

// Two threads change different bits of the blocked set at once, as the
// console control thread and the main thread do: no update may be lost.
static volatile LONG stress_stop;

static DWORD WINAPI toggle_usr2(void *)
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGUSR2);
    while (!stress_stop) {
        sigprocmask(SIG_BLOCK, &s, nullptr);
        sigprocmask(SIG_UNBLOCK, &s, nullptr);
    }
    return 0;
}

static void test_concurrent_sets(void)
{
    sigset_t none, hup, got;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    stress_stop = 0;
    HANDLE t = CreateThread(nullptr, 0, toggle_usr2, nullptr, 0, nullptr);
    int lost = 0;
    for (int i = 0; i < 200000; i++) {
        sigprocmask(SIG_BLOCK, &hup, nullptr);
        sigprocmask(SIG_BLOCK, nullptr, &got);
        if (!(got & (1ul << SIGHUP)))
            lost++;
        sigprocmask(SIG_UNBLOCK, &hup, nullptr);
        sigprocmask(SIG_BLOCK, nullptr, &got);
        if (got & (1ul << SIGHUP))
            lost++;
    }
    stress_stop = 1;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CHECK_EQ(lost, 0);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

static int calls[NSIG];
static sigset_t mask_seen;
static int order[8], order_n;

static void record(int sig)
{
    calls[sig]++;
    if (order_n < 8)
        order[order_n++] = sig;
    sigprocmask(SIG_BLOCK, nullptr, &mask_seen);
}

static void raises_term(int sig)
{
    record(sig);
    raise(SIGTERM);   // blocked by this handler's mask: delivered after it returns
    CHECK_EQ(calls[SIGTERM], 0);
}

static void test_delivery(void)
{
    memset(calls, 0, sizeof calls);
    CHECK(signal(SIGUSR1, record) == SIG_DFL);
    CHECK(signal(SIGUSR1, record) == record);
    CHECK_EQ(raise(SIGUSR1), 0);
    CHECK_EQ(raise(SIGUSR1), 0);   // handlers stay installed
    CHECK_EQ(calls[SIGUSR1], 2);
    CHECK_EQ(mask_seen, 0);

    // A handler runs with its mask as the whole blocked set; the previous one comes back.
    sigset_t before, now;
    sigemptyset(&before);
    sigaddset(&before, SIGHUP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    struct sigaction act = {}, old;
    act.sa_handler = record;
    sigfillset(&act.sa_mask);
    act.sa_flags = 0x1234;
    CHECK_EQ(sigaction(SIGUSR2, &act, nullptr), 0);
    CHECK_EQ(sigaction(SIGUSR2, nullptr, &old), 0);
    CHECK(old.sa_handler == record);
    CHECK_EQ(old.sa_flags, 0x1234);
    CHECK_EQ(old.sa_mask, 0xFFFFFFFFul);
    raise(SIGUSR2);
    CHECK_EQ(calls[SIGUSR2], 1);
    CHECK_EQ(mask_seen, ~(1ul << SIGKILL));
    sigprocmask(SIG_BLOCK, nullptr, &now);
    CHECK_EQ(now, before);

    // A blocked signal waits; unblocking does not deliver, the next delivery does.
    raise(SIGHUP);   // blocked, SIG_DFL: must not end the process
    signal(SIGHUP, record);
    sigemptyset(&now);
    sigprocmask(SIG_SETMASK, &now, nullptr);
    CHECK_EQ(calls[SIGHUP], 0);
    order_n = 0;
    raise(SIGUSR1);
    CHECK_EQ(calls[SIGHUP], 1);
    CHECK_EQ(order_n, 2);
    CHECK_EQ(order[0], SIGHUP);   // in signal order within a pass
    CHECK_EQ(order[1], SIGUSR1);

    // A signal raised inside a handler that blocks it runs after the handler.
    memset(calls, 0, sizeof calls);
    signal(SIGTERM, record);
    act.sa_handler = raises_term;
    sigaction(SIGALRM, &act, nullptr);
    raise(SIGALRM);
    CHECK_EQ(calls[SIGALRM], 1);
    CHECK_EQ(calls[SIGTERM], 1);

    // Ignored signals, and kill aimed at the own process.
    signal(SIGPIPE, SIG_IGN);
    CHECK_EQ(raise(SIGPIPE), 0);
    CHECK_EQ(kill(0, SIGPIPE), 0);
    CHECK_EQ(kill((pid_t)GetCurrentProcessId(), SIGUSR1), 0);
    CHECK_EQ(kill(0, SIGUSR1), 0);
    CHECK_EQ(calls[SIGUSR1], 2);
    CHECK_EQ(kill(0, 0), 0);   // exists, and nothing is delivered
    CHECK_EQ(kill((pid_t)GetCurrentProcessId(), 0), 0);
    errno = 0;
    CHECK_EQ(kill(-1, SIGTERM), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(kill((pid_t)GetCurrentProcessId(), 33), -1);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
}

static const char *self_path(void) { return test_program("test_signal"); }

struct ChildCase {
    const char *mode;
    unsigned long code;
    const char *err;   // expected standard error, or null
};

static const ChildCase child_cases[] = {
    { "raise-term", 271, nullptr },
    { "raise-int", 258, nullptr },
    { "kill-self-9", 265, nullptr },
    { "abort", 0xFFFFFFFFul, "ABORT\r\n" },
    { "pipe-default", 256 + SIGPIPE, nullptr },
    { "pipe-ignored", 7, nullptr },
};

static void test_default_actions(void)
{
    for (const ChildCase &c : child_cases) {
        test_case(c.mode);
        char cmd[600] = "\"";
        strcat(cmd, self_path());
        strcat(cmd, "\" ");
        strcat(cmd, c.mode);
        ChildResult r;
        CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        if (c.err)
            CHECK_STR(r.err, c.err);
        child_result_free(&r);
    }
    test_case(nullptr);
}

static void test_kill_others(void)
{
    // A console child without windows: SIGTERM terminates it as SIGKILL does.
    char cmd[600] = "\"";
    strcat(cmd, self_path());
    strcat(cmd, "\" sleep");
    STARTUPINFOA si = { sizeof si };
    PROCESS_INFORMATION pi;
    CHECK(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CHECK_EQ(kill((pid_t)pi.dwProcessId, 0), 0);
    CHECK_EQ(kill((pid_t)pi.dwProcessId, SIGTERM), 0);
    CHECK_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CHECK_EQ(code, 265);
    errno = 0;
    CHECK_EQ(kill((pid_t)pi.dwProcessId, SIGUSR1), -1);   // only 0, 1, 9 and 15 reach others
    CHECK_EQ(errno, EINVAL);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Once no handle keeps it, the ended process no longer exists (Wine's
    // server lets it linger for a moment after the last handle closes).
    int alive = 0, waited = 0;
    for (; waited < 100 && (alive = kill((pid_t)pi.dwProcessId, 0)) == 0; waited++)
        Sleep(20);
    errno = 0;
    CHECK_EQ(kill((pid_t)pi.dwProcessId, 0), -1);
    CHECK_EQ(errno, ESRCH);
    errno = 0;
    CHECK_EQ(kill((pid_t)pi.dwProcessId, SIGKILL), -1);
    CHECK_EQ(errno, ESRCH);

    // kill opens and closes its own handles: the handle count does not grow.
    DWORD before = 0, after = 0;
    GetProcessHandleCount(GetCurrentProcess(), &before);
    for (int i = 0; i < 20; i++) {
        kill((pid_t)GetCurrentProcessId() + 100000, 0);
        kill((pid_t)pi.dwProcessId, SIGKILL);
    }
    GetProcessHandleCount(GetCurrentProcess(), &after);
    CHECK(after <= before + 1);
}

static LRESULT CALLBACK close_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CLOSE) {
        DestroyWindow(w);
        PostQuitMessage(33);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// A process with a top-level window: kill's SIGHUP and SIGTERM ask it to
// close.  Windows need a display: a script runs this case under Xvfb.
static void window_child(void)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = close_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "zqv-kill-test";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("zqv-kill-test", "kill test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           wc.hInstance, nullptr);
    if (!w)
        _exit(98);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0)
        DispatchMessageA(&m);
    _exit((int)m.wParam);
}

struct WindowOf {
    DWORD pid;
    bool found;
};

static BOOL CALLBACK find_window_of(HWND w, LPARAM arg)
{
    WindowOf *f = (WindowOf *)arg;
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    // The child's own window, once shown: its thread's hidden input-method
    // window comes first and closes nothing.
    if (owner == f->pid && IsWindowVisible(w))
        f->found = true;
    return !f->found;
}

static void test_kill_window(void)
{
    // CreateProcessA may write into the command line: a copy of its own.
    char cmd[4096];
    strcpy(cmd, test_command("test_signal", "window"));
    STARTUPINFOA si = { sizeof si };
    PROCESS_INFORMATION pi;
    if (!CHECK(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)))
        return;
    WindowOf f = { pi.dwProcessId, false };
    for (int i = 0; i < 500 && !f.found && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; i++) {
        Sleep(10);
        EnumWindows(find_window_of, (LPARAM)&f);
    }
    CHECK(f.found);
    CHECK_EQ(kill((pid_t)pi.dwProcessId, SIGHUP), 0);
    if (!CHECK_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0))
        TerminateProcess(pi.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CHECK_EQ(code, 33);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

static void child(const char *mode)
{
    if (strcmp(mode, "window") == 0)
        window_child();
    if (strcmp(mode, "raise-term") == 0)
        raise(SIGTERM);
    else if (strcmp(mode, "raise-int") == 0) {
        signal(SIGUSR1, SIG_IGN);
        raise(SIGINT);
    } else if (strcmp(mode, "kill-self-9") == 0) {
        signal(SIGKILL, SIG_IGN);
        kill(0, SIGKILL);
    } else if (strcmp(mode, "abort") == 0) {
        signal(SIGABRT, SIG_IGN);
        abort();
    } else if (strcmp(mode, "pipe-default") == 0 || strcmp(mode, "pipe-ignored") == 0) {
        if (mode[5] == 'i')
            signal(SIGPIPE, SIG_IGN);
        HANDLE r, w;
        CreatePipe(&r, &w, nullptr, 0);
        CloseHandle(r);
        int fd = fd_alloc(w);
        if (write(fd, "x", 1) < 0)
            _exit(7);
    } else if (strcmp(mode, "sleep") == 0) {
        Sleep(30000);
    }
    _exit(99);
}

// Ctrl-C from the console: the test script runs these inside a terminal.
static volatile LONG ctrl_c_seen;

static void on_int(int sig)
{
    InterlockedIncrement(&ctrl_c_seen);
}

// console_interrupt_wait: a delivery ends the wait; without one the wait
// lasts its bound, and none is made when no delivery can come.
static int late_delivery_wait(const char *mode)
{
    unsigned long seen = console_interrupt_count();
    DWORD start = GetTickCount();
    if (strcmp(mode, "ctrlc-wait-delivered") == 0) {
        signal(SIGINT, on_int);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        int got = console_interrupt_wait(seen, 5000);
        // The handler has run once the count has moved.
        return got && ctrl_c_seen == 1 && console_interrupt_count() == seen + 1 ? 46 : 56;
    }
    if (strcmp(mode, "ctrlc-wait-bounded") == 0) {
        signal(SIGINT, on_int);
        int got = console_interrupt_wait(seen, 200);
        DWORD spent = GetTickCount() - start;
        return !got && spent >= 150 && spent < 3000 ? 47 : 57;
    }
    struct NoWait {
        const char *mode;
        sighandler_t action;   // SIG_ERR: no signal call, so no handler registered
        int pass;
    } no_waits[] = {
        { "ctrlc-wait-ignored", SIG_IGN, 48 },
        { "ctrlc-wait-unregistered", SIG_ERR, 49 },
    };
    for (const NoWait &c : no_waits) {
        if (strcmp(mode, c.mode) != 0)
            continue;
        if (c.action != SIG_ERR)
            signal(SIGINT, c.action);
        int got = console_interrupt_wait(seen, 5000);
        return !got && GetTickCount() - start < 2000 ? c.pass : c.pass + 10;
    }
    return 45;
}

static int ctrl_c(const char *mode)
{
    if (strcmp(mode, "ctrlc-handler") == 0) {
        signal(SIGINT, on_int);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        for (int i = 0; i < 500 && !ctrl_c_seen; i++)
            Sleep(10);
        return ctrl_c_seen == 1 && interrupted_flag ? 40 : 41;
    }
    if (strcmp(mode, "ctrlc-default") == 0) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(5000);
        return 42;
    }
    if (strcmp(mode, "ctrlc-dfl-action") == 0) {
        signal(SIGUSR1, SIG_IGN);   // registers the handler; SIGINT keeps SIG_DFL
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(5000);
        return 43;
    }
    if (strcmp(mode, "ctrlc-ignored") == 0) {
        signal(SIGINT, SIG_IGN);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(500);
        return 44;
    }
    return late_delivery_wait(mode);
}

// Runs each Ctrl-C case as a child on this console and checks its full exit
// code; the event reaches every process of the console, so this parent
// swallows it with a handler of its own (a handler is not inherited).
static BOOL WINAPI swallow(DWORD) { return TRUE; }

static int ctrl_c_parent(void)
{
    SetConsoleCtrlHandler(swallow, TRUE);
    // Windows' own Ctrl-C handling ends a process with STATUS_CONTROL_C_EXIT;
    // Wine's ends it with 0.
    bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    struct CtrlCase {
        const char *mode;
        unsigned long code;
    } cases[] = {
        { "ctrlc-handler", 40 },
        { "ctrlc-default", wine ? 0 : 0xC000013Aul },
        { "ctrlc-dfl-action", 256 + SIGINT },
        { "ctrlc-ignored", 44 },
        { "ctrlc-wait-delivered", 46 },
        { "ctrlc-wait-bounded", 47 },
        { "ctrlc-wait-ignored", 48 },
        { "ctrlc-wait-unregistered", 49 },
    };
    for (const CtrlCase &c : cases) {
        test_case(c.mode);
        char cmd[600] = "\"";
        strcat(cmd, self_path());
        strcat(cmd, "\" ");
        strcat(cmd, c.mode);
        STARTUPINFOA si = { sizeof si };
        PROCESS_INFORMATION pi;
        if (!CHECK(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)))
            continue;
        if (!CHECK_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0))
            TerminateProcess(pi.hProcess, 1);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CHECK_EQ(code, c.code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    test_case(nullptr);
    return check_summary();
}

int main(int argc, char **argv)
{
    if (argc > 1) {
        if (strcmp(argv[1], "ctrlc-parent") == 0)
            return ctrl_c_parent();
        if (strcmp(argv[1], "window-parent") == 0) {
            test_kill_window();
            return check_summary();
        }
        if (strncmp(argv[1], "ctrlc", 5) == 0)
            return ctrl_c(argv[1]);
        child(argv[1]);
    }
    test_sets();
    test_procmask();
    test_concurrent_sets();
    test_delivery();
    test_default_actions();
    test_kill_others();
    return check_summary();
}
