// The console key reader: waits for console input or the wake-up event,
// turns key events into keys, and times out into SIGALRM.  terminal_getc
// and getpass read through it.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#include <rt/console.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <rt/signal.h>
#include <rt/win32.h>
#include <rt/users.h>
#include "keymap.h"
#include <windows.h>

enum : int {
    LAYOUT_NAME_LEN = 8,
    PASSWORD_MAX = 255,
    KEY_CTRL_C = 3,
    // The longest time-out that still fits a wait in milliseconds.
    TIMEOUT_MAX = 0x7FFFFFFF / 1000,
};

static struct {
    bool ready;
    int win95;
    char layout[LAYOUT_NAME_LEN + 1];
    int fd;          // the console input descriptor: 0, or CONIN$ from CONSOLE_FD_LOW up
    int timeout;     // seconds, 0 for none
    KeyState keys;
} reader;

// user32 is bound on first use: importing it at load time moves the heap
// of every program that reads keys (see docs/platform.md).
static DllEntry user32_entries[] = { { "GetKeyboardLayoutNameA", nullptr }, { nullptr, nullptr } };
typedef BOOL(WINAPI *LayoutNameFn)(char *);

// A forked child has the parent's reader state and event handle; it sets
// up its own on its first read.
static void reader_fork_reset(void)
{
    reader.ready = false;
    signal_table.wakeup_event = nullptr;
}

static void reader_setup(void)
{
    if (reader.ready) {
        if (signal_table.wakeup_event)
            ResetEvent(signal_table.wakeup_event);
        return;
    }
    char name[KL_NAMELENGTH];
    if (load_dll_entries("user32.dll", user32_entries) &&
        ((LayoutNameFn)user32_entries[0].address)(name) && strlen(name) == LAYOUT_NAME_LEN)
        strcpy(reader.layout, name);
    else
        strcpy(reader.layout, "00000409");
    char &last = reader.layout[LAYOUT_NAME_LEN - 1];
    if (last >= 'A' && last <= 'Z')
        last = (char)(last - 'A' + 'a');
    reader.win95 = !system_is_nt();
    signal_table.wakeup_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    reader.ready = true;
    fork_child_reset_add(reader_fork_reset);
}

static bool is_console(HANDLE h)
{
    DWORD mode;
    return h != FD_FREE && h != FD_ABSENT && GetConsoleMode(h, &mode);
}

// The console input handle.  When standard input is not the console, CONIN$
// is opened once and kept from CONSOLE_FD_LOW up: scripts redirect the low
// numbers by name ("exec 3>file"), and the handle open makes is not
// inheritable, so children never see it.
static HANDLE console_input(void)
{
    HANDLE h = fd_handle(reader.fd);
    if (is_console(h))
        return h;
    int fd = open("CONIN$", O_RDONLY);
    if (fd < 0)
        return nullptr;
    h = fd_handle(fd);
    if (fd < CONSOLE_FD_LOW) {
        int to = CONSOLE_FD_LOW;
        while (fd_handle(to) != FD_FREE)
            to++;
        if (fd_install(to, h) < 0) {
            close(fd);
            return nullptr;
        }
        fd_release(fd);
        fd = to;
    }
    reader.fd = fd;
    return h;
}

static int interrupted(void)
{
    errno = EINTR;
    return -1;
}

extern "C" int console_read_key(void)
{
    reader_setup();
    HANDLE in = console_input();
    if (!in)
        return -1;
    HANDLE waits[2] = { in, signal_table.wakeup_event };
    DWORD count = waits[1] ? 2 : 1;
    DWORD limit = (DWORD)reader.timeout * 1000;
    DWORD since = GetTickCount();
    for (;;) {
        DWORD wait = INFINITE;
        if (limit) {
            DWORD spent = GetTickCount() - since;
            wait = spent >= limit ? 0 : limit - spent;
        }
        DWORD r = WaitForMultipleObjects(count, waits, FALSE, wait);
        if (r == WAIT_OBJECT_0 + 1) {
            ResetEvent(waits[1]);
            return interrupted();
        }
        if (r == WAIT_TIMEOUT) {
            raise(SIGALRM);
            return interrupted();
        }
        if (r != WAIT_OBJECT_0)
            return errno_from_win32();
        interrupted_flag = 0;
        INPUT_RECORD rec;
        DWORD got = 0;
        if (!ReadConsoleInputA(in, &rec, 1, &got))
            return errno_from_win32();
        if (interrupted_flag) {
            // Ctrl-C arrived while the record was read.
            interrupted_flag = 0;
            return interrupted();
        }
        if (got != 1 || rec.EventType != KEY_EVENT)
            continue;
        // Only the keyboard counts as activity; mouse, focus and size
        // records leave the time-out running.
        since = GetTickCount();
        const KEY_EVENT_RECORD &k = rec.Event.KeyEvent;
        KeyRecord key = { k.wVirtualKeyCode, (unsigned char)k.uChar.AsciiChar,
                          (unsigned char)(k.bKeyDown ? 1 : 0), k.dwControlKeyState };
        int c = translate_key(&key, &reader.keys, reader.layout, reader.win95);
        if (c != KEY_NOTHING)
            return c;
    }
}

extern "C" int set_read_timeout(int seconds)
{
    int previous = reader.timeout;
    if (seconds < 0)
        seconds = 0;
    reader.timeout = seconds > TIMEOUT_MAX ? TIMEOUT_MAX : seconds;
    return previous;
}

extern "C" int terminal_getc(FILE *stream, const struct termios *t)
{
    if (!stream) {
        errno = EBADF;
        return EOF;
    }
    int c = isatty(fileno(stream)) ? console_read_key() : getc(stream);
    if (c == KEY_CTRL_C && t && (t->c_lflag & ISIG))
        raise(SIGINT);
    return c;
}

// Without any console (a service, or a program started with redirected
// streams and no console of its own) the password is the next line of
// standard input.  It is read a byte at a time, so that what follows the
// line stays for the program and its children.
static int stdin_password_byte(void)
{
    unsigned char c;
    for (;;) {
        int n = (int)read(0, &c, 1);
        if (n != 1)
            return -1;
        if (c != '\r')
            return c;
    }
}

static bool console_present(void)
{
    reader_setup();
    return console_input() != nullptr;
}

// Reads without echo up to CR or LF.  Windows passwords run to 127
// characters and pass phrases longer; the rest of a longer line is read
// and dropped.
extern "C" char *getpass(const char *prompt)
{
    static char buf[PASSWORD_MAX + 1];
    if (prompt)
        write(2, prompt, strlen(prompt));
    int (*next)(void) = console_present() ? console_read_key : stdin_password_byte;
    size_t n = 0;
    for (;;) {
        int c = next();
        if (c == -1 && next == stdin_password_byte && n > 0)
            break;
        if (c == -1 || c == KEY_CTRL_C) {
            memset(buf, 0, sizeof buf);
            return nullptr;
        }
        if (c == '\r' || c == '\n')
            break;
        if (c == '\b') {
            if (n)
                n--;
            continue;
        }
        if (n < PASSWORD_MAX)
            buf[n++] = (char)(c & 0xFF);
    }
    memset(buf + n, 0, sizeof buf - n);
    write(2, "\r\n", 2);
    return buf;
}
