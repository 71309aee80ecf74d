// The terminal layer on a real console: test_terminal_tmux.sh runs this
// program inside a tmux pane, where Wine gives it a console.  Key records
// go into the console's input buffer with WriteConsoleInputA and come back
// through console_read_key.  Standard output stays on the pane: Wine sizes
// the console by the terminal only when standard output is the terminal.
// The report goes to the file REPORT instead.
//   test_terminal_console REPORT ROWS COLS  every case; the pane's size
//   test_terminal_console REPORT size ROWS COLS
//                                           only the size cases
//   test_terminal_console REPORT win95 -    the key and getpass cases, under
//                                           a Windows 95 version setting
#include "check.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#include <rt/console.h>
#include <rt/fd.h>
#include <rt/signal.h>
#include <rt/users.h>
#include <windows.h>

extern "C" char **environ;

namespace {
HANDLE conin;
bool win95 = !system_is_nt();
volatile int alarms, sigints;
void on_alarm(int) { alarms++; }
void on_sigint(int) { sigints++; }

void put_record(const INPUT_RECORD &r)
{
    DWORD put = 0;
    if (!WriteConsoleInputA(conin, &r, 1, &put) || put != 1)
        check_true(false, "WriteConsoleInputA", __FILE__, __LINE__);
}

void put_key(WORD vk, char ch, bool down, DWORD state)
{
    INPUT_RECORD r = {};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyA(vk, 0);
    r.Event.KeyEvent.uChar.AsciiChar = ch;
    r.Event.KeyEvent.dwControlKeyState = state;
    put_record(r);
}

// A key pressed and released.
void type_key(WORD vk, char ch, DWORD state = 0)
{
    put_key(vk, ch, true, state);
    put_key(vk, ch, false, state);
}

void type_text(const char *s)
{
    for (; *s; s++) {
        char c = *s;
        WORD vk = (WORD)(c >= 'a' && c <= 'z' ? c - 32 : c);
        type_key(vk, c, c >= 'A' && c <= 'Z' ? SHIFT_PRESSED : 0);
    }
}

void put_mouse(void)
{
    INPUT_RECORD r = {};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition.X = 3;
    r.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    put_record(r);
}

void put_focus(void)
{
    INPUT_RECORD r = {};
    r.EventType = FOCUS_EVENT;
    r.Event.FocusEvent.bSetFocus = TRUE;
    put_record(r);
}

// Every read has a time-out, so that a fault shows as a failure, not a hang.
void fresh(int timeout = 3)
{
    FlushConsoleInputBuffer(conin);
    set_read_timeout(timeout);
    alarms = sigints = 0;
}

constexpr DWORD LALT = LEFT_ALT_PRESSED, LCTRL = LEFT_CTRL_PRESSED, SHIFT = SHIFT_PRESSED,
                NUM = NUMLOCK_ON, ENH = ENHANCED_KEY;

void test_keys(void)
{
    struct KeysCase {
        const char *name;
        void (*put)(void);
        int want;
    } cases[] = {
        { "Alt-numpad 0 2 3 3",
          [] {
              put_key(VK_MENU, 0, true, LALT | NUM);
              static const WORD digits[] = { VK_NUMPAD0, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD3 };
              for (WORD vk : digits)
                  type_key(vk, 0, LALT | NUM);
              put_key(VK_MENU, 0, false, NUM);
          },
          233 },
        { "Up", [] { type_key(VK_UP, 0, ENH); }, 0x100026 },
        { "Ctrl-Left",
          [] {
              put_key(VK_CONTROL, 0, true, LCTRL);
              type_key(VK_LEFT, 0, LCTRL | ENH);
          },
          0x120025 },
        { "Shift-F1",
          [] {
              put_key(VK_SHIFT, 0, true, SHIFT);
              type_key(VK_F1, 0, SHIFT);
          },
          0x10007A },
        { "mouse and focus records dropped",
          [] {
              put_mouse();
              put_focus();
              type_key('A', 'a');
          },
          'a' },
        { "Alt-x", [] { type_key('X', 'x', LALT); }, 0x140078 },
        { "Shift-Tab", [] { type_key(VK_TAB, '\t', SHIFT); }, 0x110009 },
        // A wake-up left from before the call does not end it.
        { "stale wake-up",
          [] {
              signal_wakeup();
              type_key('K', 'k');
          },
          'k' },
    };
    for (const KeysCase &c : cases) {
        test_case(c.name);
        fresh();
        c.put();
        CHECK_EQ(console_read_key(), c.want);
        CHECK_EQ(alarms, 0);
    }
    // The Windows 95 console delivers Enter's character on the release.
    test_case("Enter");
    fresh();
    put_key(VK_RETURN, '\r', true, 0);
    type_key('A', 'a');
    put_key(VK_RETURN, '\r', false, 0);
    CHECK_EQ(console_read_key(), win95 ? 'a' : '\r');
    CHECK_EQ(console_read_key(), win95 ? '\r' : 'a');
    test_case(nullptr);
}

struct Feeder {
    DWORD delay_ms;
    int kind;   // what the thread does
    volatile bool stop;
};
enum { FEED_MOUSE, FEED_CTRL_C, FEED_WAKEUP, FEED_SHIFT_THEN_KEY };

DWORD WINAPI feed(void *arg)
{
    Feeder *f = (Feeder *)arg;
    Sleep(f->delay_ms);
    switch (f->kind) {
    case FEED_MOUSE:
        for (int i = 0; i < 12 && !f->stop; i++) {
            if (i % 2)
                put_focus();
            else
                put_mouse();
            Sleep(200);
        }
        break;
    case FEED_CTRL_C:
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        break;
    case FEED_WAKEUP:
        signal_wakeup();
        break;
    case FEED_SHIFT_THEN_KEY:
        put_key(VK_SHIFT, 0, true, SHIFT);
        put_key(VK_SHIFT, 0, false, 0);
        Sleep(f->delay_ms);
        type_key('Z', 'z');
        break;
    }
    return 0;
}

// The ends of a wait: the time-out (SIGALRM), mouse and focus records that
// leave the time-out running, a key event that restarts it, a real Ctrl-C,
// and the wake-up the console control handler sets.
void test_waits(void)
{
    struct WaitCase {
        const char *name;
        int timeout;
        DWORD delay_ms;
        int kind;
        int want, want_errno, alarms, sigints;
        DWORD min_ms, max_ms;
    } cases[] = {
        { "time-out", 1, 0, -1, -1, EINTR, 1, 0, 900, 2500 },
        { "mouse and focus records keep the time-out", 1, 100, FEED_MOUSE, -1, EINTR, 1, 0, 900, 1900 },
        { "a key event restarts the time-out", 2, 1200, FEED_SHIFT_THEN_KEY, 'z', 0, 0, 0, 2300, 3100 },
        { "Ctrl-C", 5, 300, FEED_CTRL_C, -1, EINTR, 0, 1, 250, 4000 },
        { "wake-up", 5, 300, FEED_WAKEUP, -1, EINTR, 0, 0, 250, 4000 },
    };
    for (const WaitCase &c : cases) {
        test_case(c.name);
        fresh(c.timeout);
        Feeder f = { c.delay_ms, c.kind, false };
        HANDLE t = c.kind >= 0 ? CreateThread(nullptr, 0, feed, &f, 0, nullptr) : nullptr;
        errno = 0;
        DWORD t0 = GetTickCount();
        int r = console_read_key();
        int err = errno;
        DWORD spent = GetTickCount() - t0;
        f.stop = true;
        if (t) {
            WaitForSingleObject(t, 5000);
            CloseHandle(t);
        }
        // The handler runs on the console control thread, which sets the
        // wake-up before it calls the handler.
        for (int i = 0; i < 100 && sigints < c.sigints; i++)
            Sleep(10);
        CHECK_EQ(r, c.want);
        if (c.want == -1)
            CHECK_EQ(err, c.want_errno);
        CHECK_EQ(alarms, c.alarms);
        CHECK_EQ(sigints, c.sigints);
        if (!CHECK(spent >= c.min_ms && spent <= c.max_ms)) {
            test_say("  took ");
            test_say_int(spent);
            test_say(" ms\r\n");
        }
    }
    test_case(nullptr);
    set_read_timeout(0);
}

void test_getpass(void)
{
    struct PassCase {
        const char *name;
        void (*put)(void);
        const char *want;   // NULL: getpass returns NULL
    } cases[] = {
        { "backspace",
          [] {
              type_text("hunter2");
              type_key(VK_BACK, '\b');
              type_text("3");
              type_key(VK_RETURN, '\r');
          },
          "hunter3" },
        { "backspace at the start",
          [] {
              type_key(VK_BACK, '\b');
              type_key(VK_BACK, '\b');
              type_text("Xy");
              type_key(VK_RETURN, '\r');
          },
          "Xy" },
        { "modifiers and mouse in between",
          [] {
              put_key(VK_SHIFT, 0, true, SHIFT);
              type_key('P', 'P', SHIFT);
              put_key(VK_SHIFT, 0, false, 0);
              put_mouse();
              type_text("w");
              type_key(VK_RETURN, '\n');
          },
          "Pw" },
        { "empty", [] { type_key(VK_RETURN, '\r'); }, "" },
        { "Ctrl-C", [] { type_text("ab"); type_key('C', 3, LCTRL); }, nullptr },
    };
    for (const PassCase &c : cases) {
        test_case(c.name);
        fresh();
        c.put();
        char *p = getpass("Password: ");
        if (c.want)
            CHECK_STR(p, c.want);
        else
            CHECK(p == nullptr);
    }
    test_case("300 characters");
    fresh();
    for (int i = 0; i < 300; i++)
        type_key('A' + i % 26, (char)('a' + i % 26));
    type_key(VK_RETURN, '\r');
    char *p = getpass("");
    if (CHECK(p != nullptr)) {
        CHECK_EQ(strlen(p), 255);
        CHECK_EQ(p[254], 'a' + 254 % 26);
    }
    test_case("time-out");
    fresh(1);
    type_text("ab");
    CHECK(getpass("") == nullptr);
    CHECK_EQ(alarms, 1);
    test_case(nullptr);
    set_read_timeout(0);
}

bool is_console(HANDLE h)
{
    DWORD mode;
    return h != FD_FREE && h != FD_ABSENT && GetConsoleMode(h, &mode);
}

// terminal_getc on standard input reads keys; with ISIG in the record a
// Ctrl-C key (raw mode delivers it as a key) also raises SIGINT.
void test_terminal_getc(void)
{
    DWORD original;
    GetConsoleMode(fd_handle(0), &original);
    struct termios raw = {}, isig = {};
    isig.c_lflag = ISIG;
    CHECK_EQ(tcsetattr(0, TCSANOW, &raw), 0);
    struct GetcCase {
        const char *name;
        const struct termios *t;
        char ch;
        int want, sigints;
    } cases[] = {
        { "key", &isig, 'a', 'a', 0 },
        { "Ctrl-C with ISIG", &isig, 3, 3, 1 },
        { "Ctrl-C without ISIG", &raw, 3, 3, 0 },
    };
    for (const GetcCase &c : cases) {
        test_case(c.name);
        fresh();
        type_key(c.ch == 3 ? 'C' : 'A', c.ch, c.ch == 3 ? LCTRL : 0);
        CHECK_EQ(terminal_getc(stdin, c.t), c.want);
        CHECK_EQ(sigints, c.sigints);
    }
    test_case(nullptr);
    SetConsoleMode(fd_handle(0), original);
}

// With standard input not on the console the reader opens CONIN$ above the
// descriptors that scripts redirect by number, and keeps it there.
void test_console_descriptor(void)
{
    int saved = dup(0);
    int file = open("stdin.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
    CHECK(saved >= 0 && file >= 0);
    CHECK_EQ(dup2(file, 0), 0);
    close(file);
    fresh();
    type_text("q");
    CHECK_EQ(console_read_key(), 'q');
    int found = -1;
    for (int fd = 0; fd < fd_table.count; fd++)
        if (is_console(fd_handle(fd)) && fd != saved)
            found = fd;
    CHECK(found >= CONSOLE_FD_LOW);
    DWORD info = 1;
    CHECK(GetHandleInformation(fd_handle(found), &info));
    CHECK_EQ(info & HANDLE_FLAG_INHERIT, 0);
    // What "exec 3>file 4>file ..." does to the low numbers.
    int out = open("fd3.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd = 3; fd < CONSOLE_FD_LOW; fd++)
        if (fd != saved && fd != out)
            dup2(out, fd);
    type_text("w");
    CHECK_EQ(console_read_key(), 'w');
    CHECK(fd_handle(found) != FD_FREE && is_console(fd_handle(found)));
    for (int fd = 3; fd < CONSOLE_FD_LOW; fd++)
        if (fd != saved)
            close(fd);
    dup2(saved, 0);
    close(saved);
}

void test_termios(void)
{
    DWORD original;
    CHECK(GetConsoleMode(fd_handle(0), &original));
    struct ModeCase {
        const char *name;
        tcflag_t lflag, oflag;
        DWORD mode;             // the console mode tcsetattr sets
        tcflag_t back_lflag, back_oflag;
    } cases[] = {
        { "raw", 0, 0, 0x18, 0, 0 },
        { "ISIG only", ISIG, 0, 0x19, ISIG, OPOST },
        { "OPOST only", 0, OPOST, 0x19, ISIG, OPOST },
        { "cooked", ISIG | ICANON | ECHO, OPOST, 0x1F, ISIG | ICANON | ECHO, OPOST },
        { "canonical without echo", ISIG | ICANON, OPOST, 0x1B, ISIG | ICANON, OPOST },
    };
    for (const ModeCase &c : cases) {
        test_case(c.name);
        struct termios t;
        CHECK_EQ(tcgetattr(0, &t), 0);
        t.c_lflag = c.lflag;
        t.c_oflag = c.oflag;
        t.c_iflag = 0x1140;    // flags the console has no mode for are dropped
        CHECK_EQ(tcsetattr(0, TCSANOW, &t), 0);
        DWORD mode = 0;
        GetConsoleMode(fd_handle(0), &mode);
        CHECK_EQ(mode, c.mode);
        struct termios back;
        memset(&back, 0x55, sizeof back);
        CHECK_EQ(tcgetattr(0, &back), 0);
        CHECK_EQ(back.c_lflag, c.back_lflag);
        CHECK_EQ(back.c_oflag, c.back_oflag);
        CHECK_EQ(back.c_iflag, 0);
        CHECK_EQ(back.c_cflag, 0);
    }
    test_case(nullptr);
    SetConsoleMode(fd_handle(0), original);

    struct CcCase {
        const char *name;
        const char *env1, *env2;
        int intr, erase, kill;
    } ccs[] = {
        { "defaults", nullptr, nullptr, 3, 8, 21 },
        { "SHELL_ERASE ?", "SHELL_ERASE=?", nullptr, 3, 127, 21 },
        { "SHELL_INTR and SHELL_KILL", "SHELL_INTR=g", "SHELL_KILL=X", 7, 8, 24 },
    };
    char **saved = environ;
    for (const CcCase &c : ccs) {
        test_case(c.name);
        test_use_environ("OTHER=1", c.env1, c.env2);
        struct termios t;
        CHECK_EQ(tcgetattr(0, &t), 0);
        CHECK_EQ(t.c_cc[VINTR], c.intr);
        CHECK_EQ(t.c_cc[VERASE], c.erase);
        CHECK_EQ(t.c_cc[VKILL], c.kill);
        CHECK_EQ(t.c_cc[VEOF], 26);
        CHECK_EQ(t.c_cc[1], 0);
    }
    test_case(nullptr);
    environ = saved;
    // The output side is a console too, with its own modes.
    struct termios t;
    CHECK_EQ(tcgetattr(2, &t) == 0, is_console(fd_handle(2)));
}

void test_console_size(int want_rows, int want_cols)
{
    char **saved = environ;
    struct SizeCase {
        const char *name, *env1, *env2;
        int rows, cols;
    } cases[] = {
        { "the pane", nullptr, nullptr, want_rows, want_cols },
        { "LINES", "LINES=50", nullptr, 50, want_cols },
        { "COLUMNS", "COLUMNS=132", nullptr, want_rows, 132 },
        { "both", "LINES=7", "COLUMNS=9", 7, 9 },
    };
    for (const SizeCase &c : cases) {
        test_case(c.name);
        test_use_environ("OTHER=1", c.env1, c.env2);
        int rows = 0, cols = 0;
        console_size(&rows, &cols);
        CHECK_EQ(rows, c.rows);
        CHECK_EQ(cols, c.cols);
    }
    test_case(nullptr);
    environ = saved;
}

void test_console_window(void)
{
    HWND(WINAPI * get)(void) = (HWND(WINAPI *)(void))(void *)GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "GetConsoleWindow");
    HWND want = get ? get() : nullptr;
    CHECK(want != nullptr);
    CHECK(console_window() == want);
    CHECK(console_window() == want);
    // The search by title, which Windows 95 needs, finds the same window
    // and puts the title back.
    SetConsoleTitleA("terminal test title");
    HWND by_title = console_window_by_title();
    char title[300] = "";
    GetConsoleTitleA(title, sizeof title);
    CHECK_STR(title, "terminal test title");
    if (!CHECK(by_title == want))
        test_say("  the title search did not find the console window\r\n");
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    // The harness writes to whatever the standard output handle is; the
    // runtime's descriptor 1 stays on the console.
    HANDLE report = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (report == INVALID_HANDLE_VALUE)
        return 3;
    SetStdHandle(STD_OUTPUT_HANDLE, report);
    argv++;
    argc--;
    conin = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (!CHECK(conin != INVALID_HANDLE_VALUE) || !CHECK(is_console(fd_handle(1))))
        return check_summary();
    if (strcmp(argv[1], "size") == 0 && argc > 3) {
        test_console_size(atoi(argv[2]), atoi(argv[3]));
        return check_summary();
    }
    signal(SIGALRM, on_alarm);
    signal(SIGINT, on_sigint);
    if (strcmp(argv[1], "win95") == 0) {
        CHECK(win95);
        test_keys();
        test_getpass();
        return check_summary();
    }
    test_keys();
    test_terminal_getc();
    test_waits();
    test_getpass();
    test_console_descriptor();
    test_termios();
    test_console_size(atoi(argv[1]), atoi(argv[2]));
    test_console_window();
    return check_summary();
}
