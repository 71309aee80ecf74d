// The console window's size and handle.
#include <stdio.h>
#include <stdlib.h>
#include <rt/console.h>
#include <rt/fd.h>
#include <rt/win32.h>
#include <windows.h>

constexpr int DEFAULT_ROWS = 25;
constexpr int DEFAULT_COLUMNS = 80;
constexpr DWORD TITLE_MAX = 256;
constexpr int TITLE_TRIES = 6;
constexpr DWORD TITLE_FIRST_WAIT_MS = 40;

// A whole positive decimal number in the variable, else 0.
static int positive_env(const char *name)
{
    const char *v = getenv(name);
    if (!v || *v < '0' || *v > '9')
        return 0;
    char *end;
    long n = strtol(v, &end, 10);
    if (*end || n <= 0 || n > 0x7FFF)
        return 0;
    return (int)n;
}

extern "C" int console_size(int *rows, int *cols)
{
    int r = DEFAULT_ROWS, c = DEFAULT_COLUMNS;
    void *h = fd_handle(1);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (h != FD_FREE && h != FD_ABSENT && GetConsoleScreenBufferInfo(h, &info)) {
        r = info.srWindow.Bottom - info.srWindow.Top + 1;
        c = info.srWindow.Right - info.srWindow.Left + 1;
    }
    if (int n = positive_env("LINES"))
        r = n;
    if (int n = positive_env("COLUMNS"))
        c = n;
    if (rows)
        *rows = r;
    if (cols)
        *cols = c;
    return 0;
}

// user32 is bound on first use, as in the key reader.
static DllEntry user32_entries[] = { { "FindWindowA", nullptr }, { nullptr, nullptr } };
typedef HWND(WINAPI *FindWindowFn)(const char *, const char *);

// Without GetConsoleWindow (Windows 95) the window is found by giving the
// console a title of its own for a moment; the window may take a while to
// show a new title.
extern "C" HWND console_window_by_title(void)
{
    char saved[TITLE_MAX + 1];
    DWORD n = GetConsoleTitleA(saved, sizeof saved);
    saved[n < sizeof saved ? n : TITLE_MAX] = 0;
    char title[32];
    snprintf(title, sizeof title, "ZQV - %08lX", GetCurrentProcessId());
    if (!load_dll_entries("user32.dll", user32_entries) || !SetConsoleTitleA(title))
        return nullptr;
    FindWindowFn find_window = (FindWindowFn)user32_entries[0].address;
    HWND w = nullptr;
    DWORD wait = TITLE_FIRST_WAIT_MS;
    for (int i = 0; i < TITLE_TRIES; i++) {
        w = find_window(nullptr, title);
        if (w || i == TITLE_TRIES - 1)
            break;
        Sleep(wait);
        wait *= 2;
    }
    SetConsoleTitleA(saved);
    return w;
}

// GetConsoleWindow is bound at run time: Windows 95 has none.
static DllEntry kernel_entries[] = { { "GetConsoleWindow", nullptr }, { nullptr, nullptr } };

static int have_get_console_window(void)
{
    return load_dll_entries("kernel32.dll", kernel_entries);
}

static HWND __stdcall bound_get_console_window(void)
{
    if (!have_get_console_window())
        return nullptr;
    return ((HWND(WINAPI *)(void))kernel_entries[0].address)();
}

ConsoleWindowFinder console_window_finder = { have_get_console_window, bound_get_console_window,
                                              console_window_by_title };

static struct {
    bool known;
    HWND window;
} found;

// Found once, a miss included: the title search costs up to 2.5 seconds
// and the shell asks for the window before every message box.
extern "C" HWND console_window(void)
{
    if (found.known)
        return found.window;
    const ConsoleWindowFinder &f = console_window_finder;
    HWND w;
    if (f.available && f.available())
        w = f.get_console_window ? f.get_console_window() : nullptr;
    else
        w = f.by_title ? f.by_title() : nullptr;
    found.window = w;
    found.known = true;
    return w;
}

extern "C" void console_window_forget(void)
{
    found.known = false;
    found.window = nullptr;
}
