// probe: small checks of what the platform does, in plain Win32 (no part of
// the runtime), for docs/platform.md.  scripts/probe-platform.sh runs them.
//   probe valloc | crash | ctrlc | parent | console | msgbox | pipe
#include <windows.h>

extern "C" void *memset(void *d, int c, unsigned n)
{
    char *p = (char *)d;
    while (n--)
        *p++ = (char)c;
    return d;
}

static void say(const char *s)
{
    DWORD w;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s, lstrlenA(s), &w, nullptr);
}

static void say_hex(unsigned long v)
{
    static const char hex[] = "0123456789abcdef";
    char t[11] = "0x";
    for (int i = 0; i < 8; i++)
        t[2 + i] = hex[(v >> (28 - 4 * i)) & 15];
    t[10] = 0;
    say(t);
}

static void say_dec(unsigned long v)
{
    char t[12];
    int i = 11;
    t[i] = 0;
    do
        t[--i] = (char)('0' + v % 10);
    while ((v /= 10));
    say(t + i);
}

static void valloc(void)
{
    unsigned long bases[] = { 0x01000000, 0x02000000 };
    for (unsigned long b : bases) {
        void *p = VirtualAlloc((void *)b, 0x1000000, MEM_RESERVE, PAGE_READWRITE);
        say("reserve 16 MB at ");
        say_hex(b);
        say(p ? ": ok " : ": failed, error ");
        if (p)
            say_hex((unsigned long)p);
        else
            say_dec(GetLastError());
        say("\r\n");
        // What lies in the way: every allocation inside the range.
        for (unsigned long a = b; !p && a < b + 0x1000000;) {
            MEMORY_BASIC_INFORMATION mi;
            if (!VirtualQuery((void *)a, &mi, sizeof mi))
                break;
            if (mi.State != MEM_FREE) {
                say("  in use: ");
                say_hex((unsigned long)mi.BaseAddress);
                say(" size ");
                say_hex((unsigned long)mi.RegionSize);
                say(mi.Type == MEM_IMAGE ? " image" : mi.Type == MEM_MAPPED ? " mapped" : " private");
                say("\r\n");
            }
            a = (unsigned long)mi.BaseAddress + mi.RegionSize;
        }
    }
}

static void parent(void)
{
    typedef LONG(WINAPI * QueryFn)(HANDLE, int, void *, ULONG, ULONG *);
    QueryFn query = (QueryFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess");
    ULONG_PTR info[6] = {};   // PROCESS_BASIC_INFORMATION
    ULONG len;
    if (!query || query(GetCurrentProcess(), 0, info, sizeof info, &len) != 0) {
        say("parent id unknown\r\n");
        return;
    }
    say("own id ");
    say_dec(GetCurrentProcessId());
    say(", parent id ");
    say_dec((unsigned long)info[5]);
    say("\r\n");
}

static void console(void)
{
    const DWORD ids[3] = { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE };
    for (int i = 0; i < 3; i++) {
        HANDLE h = GetStdHandle(ids[i]);
        DWORD mode = 0;
        say("std ");
        say_dec(i);
        say(": handle ");
        say_hex((unsigned long)h);
        say(", file type ");
        say_dec(GetFileType(h));
        say(GetConsoleMode(h, &mode) ? ", console mode " : ", not a console");
        if (GetConsoleMode(h, &mode))
            say_hex(mode);
        say("\r\n");
    }
    const char *names[] = { "CONIN$", "CONOUT$", "con" };
    for (const char *n : names) {
        HANDLE h = CreateFileA(n, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            h = CreateFileA(n, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
        DWORD mode;
        say(n);
        say(h == INVALID_HANDLE_VALUE ? ": cannot open" : GetConsoleMode(h, &mode) ? ": console" : ": opened, no console mode");
        say("\r\n");
    }
    say(GetConsoleWindow() ? "console window present\r\n" : "no console window\r\n");
}

static DWORD WINAPI box_thread(void *arg)
{
    SetLastError(0);
    *(int *)arg = MessageBoxA(nullptr, "probe", "probe", MB_OK) + 1000;
    return GetLastError();
}

static void msgbox(void)
{
    static int result;
    HANDLE t = CreateThread(nullptr, 0, box_thread, &result, 0, nullptr);
    if (WaitForSingleObject(t, 3000) == WAIT_TIMEOUT) {
        say("MessageBoxA still showing after 3 s\r\n");
        ExitProcess(0);
    }
    DWORD err = 0;
    GetExitCodeThread(t, &err);
    say("MessageBoxA returned ");
    say_dec(result - 1000);
    say(", error ");
    say_dec(err);
    say("\r\n");
}

static void pipe_probe(void)
{
    HANDLE r, w;
    CreatePipe(&r, &w, nullptr, 5120);
    CloseHandle(r);
    DWORD put = 0;
    BOOL ok = WriteFile(w, "x", 1, &put, nullptr);
    say(ok ? "write succeeded" : "write to a pipe without reader: error ");
    if (!ok)
        say_dec(GetLastError());
    say("\r\n");
}

extern "C" void probe_entry(void)
{
    const char *p = GetCommandLineA();
    // the last word is the sub-command
    const char *word = p;
    for (const char *q = p; *q; q++)
        if (*q == ' ')
            word = q + 1;
    if (!lstrcmpA(word, "valloc"))
        valloc();
    else if (!lstrcmpA(word, "crash"))
        *(volatile int *)nullptr = 1;
    else if (!lstrcmpA(word, "ctrlc")) {
        // Ctrl-C goes to every process of the console: this one ignores it
        // and reports how a child with the default handling ends.
        SetConsoleCtrlHandler(nullptr, TRUE);
        char self[MAX_PATH + 16];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        lstrcatA(self, " ctrlc-victim");
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(nullptr, self, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            say("cannot start the child\r\n");
            ExitProcess(1);
        }
        DWORD code = 0;
        if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT)
            say("child still running after Ctrl-C\r\n");
        GetExitCodeProcess(pi.hProcess, &code);
        say("child ended by Ctrl-C with exit code ");
        say_hex(code);
        say("\r\n");
    } else if (!lstrcmpA(word, "ctrlc-victim")) {
        SetConsoleCtrlHandler(nullptr, FALSE);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(3000);
        say("survived Ctrl-C\r\n");
    } else if (!lstrcmpA(word, "parent"))
        parent();
    else if (!lstrcmpA(word, "console"))
        console();
    else if (!lstrcmpA(word, "msgbox"))
        msgbox();
    else if (!lstrcmpA(word, "pipe"))
        pipe_probe();
    else
        say("usage: probe valloc | crash | ctrlc | parent | console | msgbox | pipe\r\n");
    ExitProcess(0);
}
