// The terminal layer without a console: the key translation table, the
// control characters from the environment, tcgetattr and tcsetattr on
// descriptors that are no console, console_size's defaults and overrides,
// console_window's memory, terminal_getc over a file, and the reader's
// failure when there is no console to open.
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
#include "keymap.h"
#include <windows.h>

extern "C" char **environ;

namespace {
constexpr unsigned long RALT = KS_RIGHT_ALT, LALT = KS_LEFT_ALT, RCTRL = KS_RIGHT_CTRL,
                        LCTRL = KS_LEFT_CTRL, SHIFT = KS_SHIFT, NUM = KS_NUMLOCK,
                        CAPS = KS_CAPSLOCK, ENH = KS_ENHANCED;
constexpr int N = KEY_NOTHING;
constexpr int CODE = KEY_CODE;
constexpr const char *US = "00000409", *INTL = "00010409", *FR = "0000040c", *DE = "00000407";

struct Step {
    unsigned short vk;
    unsigned char ch;
    unsigned char down;
    unsigned long state;
    int want;
};

struct KeyCase {
    const char *name;
    const char *layout;
    int win95;
    Step steps[8];
};

// A press and its release of a key that gives a character on Windows NT.
#define PRESS(vk, ch, st, want) { vk, ch, 1, st, want }
#define RELEASE(vk, ch, st) { vk, ch, 0, st, N }

const KeyCase key_cases[] = {
    // Results.
    { "character", US, 0, { PRESS(65, 'a', 0, 'a'), RELEASE(65, 'a', 0) } },
    { "control character", US, 0, { PRESS(65, 1, LCTRL, 1) } },
    { "Alt character", US, 0, { PRESS(88, 'x', LALT, 'x' | CODE | KEY_ALT) } },
    { "Tab", US, 0, { PRESS(9, 9, 0, 9) } },
    { "Shift-Tab", US, 0, { PRESS(9, 9, SHIFT, 0x110009) } },
    { "Up", US, 0, { PRESS(38, 0, ENH, 0x100026) } },
    { "Ctrl-Left", US, 0, { PRESS(17, 0, LCTRL, N), PRESS(37, 0, LCTRL | ENH, 0x120025) } },
    { "Ctrl-Alt-Shift-Home", US, 0, { PRESS(36, 0, LALT | RCTRL | SHIFT | ENH, 0x170024) } },
    { "modifiers alone", US, 0,
      { PRESS(16, 0, SHIFT, N), PRESS(17, 0, LCTRL, N), PRESS(18, 0, LALT, N), PRESS(20, 0, CAPS, N),
        PRESS(144, 0, NUM, N), PRESS(145, 0, KS_SCROLLLOCK, N) } },
    // Function keys: Shift-F1 to Shift-F12 are F11 to F22.
    { "F1", US, 0, { PRESS(112, 0, 0, 0x100070) } },
    { "Shift-F1", US, 0, { PRESS(16, 0, SHIFT, N), PRESS(112, 0, SHIFT, 0x10007A) } },
    { "Shift-F12", US, 0, { PRESS(123, 0, SHIFT, 0x100085) } },
    { "Ctrl-Shift-F1", US, 0, { PRESS(112, 0, SHIFT | LCTRL, 0x12007A) } },
    { "Shift-F13 keeps Shift", US, 0, { PRESS(124, 0, SHIFT, 0x11007C) } },
    { "Shift-F1 on 95", US, 1, { PRESS(112, 0, SHIFT, 0x10007A) } },
    // AltGr on Windows NT: right Alt with left Ctrl, bits dropped.
    { "NT AltGr character", DE, 0, { PRESS(81, '@', RALT | LCTRL, '@') } },
    { "NT AltGr without character", DE, 0, { PRESS(18, 0, RALT | LCTRL | ENH, N), PRESS(69, 0, RALT | LCTRL, N) } },
    { "NT right Alt alone is Alt", US, 0, { PRESS(88, 'x', RALT, 'x' | CODE | KEY_ALT) } },
    { "NT right Alt with right Ctrl", US, 0, { PRESS(37, 0, RALT | RCTRL | ENH, 0x160025) } },
    // AltGr on Windows 95: the right Alt key's own events hold the state.
    { "95 AltGr 2 and 7", DE, 1,
      { PRESS(18, 0, RALT | ENH, N), PRESS(50, 0, RALT, '~'), PRESS(55, 0, RALT, '`'),
        RELEASE(18, 0, ENH), PRESS(50, '2', 0, '2') } },
    { "95 AltGr 3", DE, 1, { PRESS(18, 0, RALT | ENH, N), PRESS(51, '3', RALT, 252) } },
    { "95 AltGr drops right Alt", DE, 1, { PRESS(18, 0, RALT | ENH, N), PRESS(81, '@', RALT, '@') } },
    { "95 AltGr with Ctrl", DE, 1, { PRESS(18, 0, RALT | ENH, N), PRESS(81, 'q', RALT | LCTRL, 'q' & 0x9F) } },
    { "95 AltGr without character", DE, 1, { PRESS(18, 0, RALT | ENH, N), PRESS(65, 0, RALT, N) } },
    { "95 AltGr release", DE, 1,
      { PRESS(18, 0, RALT | ENH, N), RELEASE(18, 0, ENH), PRESS(88, 'x', RALT, 'x' | CODE | KEY_ALT) } },
    // Alt with the keypad's digits.
    { "Alt 0233", US, 0,
      { PRESS(18, 0, LALT | NUM, N), PRESS(96, 0, LALT | NUM, N), RELEASE(96, 0, LALT | NUM),
        PRESS(98, 0, LALT | NUM, N), PRESS(99, 0, LALT | NUM, N), RELEASE(99, 0, LALT | NUM),
        PRESS(99, 0, LALT | NUM, N), { 18, 0, 0, NUM, 233 } } },
    { "Alt 0233 with NumLock off", US, 0,
      { PRESS(18, 0, LALT, N), PRESS(45, 0, LALT, N), PRESS(40, 0, LALT, N), PRESS(34, 0, LALT, N),
        PRESS(34, 0, LALT, N), { 18, 0, 0, 0, 233 } } },
    { "Alt keypad digits 1 to 9 with NumLock off", US, 0,
      { PRESS(18, 0, LALT, N), PRESS(35, 0, LALT, N), PRESS(12, 0, LALT, N), PRESS(39, 0, LALT, N),
        { 18, 0, 0, 0, 156 } } },
    { "Alt keypad 7 8 9 with NumLock off", US, 0,
      { PRESS(36, 0, LALT, N), PRESS(38, 0, LALT, N), PRESS(33, 0, LALT, N), { 18, 0, 0, 0, 789 & 0xFF } } },
    { "Alt 297 keeps the low 8 bits", US, 0,
      { PRESS(98, 0, LALT | NUM, N), PRESS(105, 0, LALT | NUM, N), PRESS(103, 0, LALT | NUM, N),
        { 18, 0, 0, NUM, 297 & 0xFF } } },
    { "Alt with a grey cursor key", US, 0, { PRESS(37, 0, LALT | ENH, 0x140025) } },
    { "Alt with a cursor key under NumLock", US, 0, { PRESS(37, 0, LALT | NUM, 0x140025) } },
    { "other key resets the number", US, 0,
      { PRESS(102, 0, LALT | NUM, N), PRESS(88, 'x', LALT | NUM, 'x' | CODE | KEY_ALT),
        { 18, 0, 0, NUM, N }, PRESS(65, 'a', 0, 'a') } },
    { "Alt released without digits", US, 0, { PRESS(18, 0, LALT, N), { 18, 0, 0, 0, N } } },
    // Releases.
    { "NT release ignored", US, 0, { RELEASE(65, 'a', 0), RELEASE(13, 13, 0) } },
    { "95 release ignored", US, 1, { PRESS(65, 'a', 0, 'a'), RELEASE(65, 'a', 0) } },
    { "95 Enter on release", US, 1, { PRESS(13, 13, 0, N), { 13, 13, 0, 0, 13 } } },
    { "95 Enter release without character", US, 1, { PRESS(13, 0, 0, N), { 13, 0, 0, 0, 13 } } },
    { "95 Enter release without press", US, 1, { { 13, 13, 0, 0, N }, PRESS(13, 13, 0, N), { 13, 13, 0, 0, 13 } } },
    { "95 Shift-* on release", US, 1, { PRESS(106, '*', SHIFT, N), { 106, '*', 0, SHIFT, '*' } } },
    { "95 keypad * without Shift", US, 1, { PRESS(106, '*', 0, '*'), RELEASE(106, '*', 0) } },
    { "95 vk 220 on release", US, 1, { PRESS(220, 0, LCTRL, N), { 220, 0, 0, LCTRL, 0x1200DC } } },
    { "95 vk 221 on release", US, 1, { PRESS(221, 0, LCTRL, N), { 221, 0, 0, LCTRL, 0x1200DD } } },
    { "95 vk 220 with character", US, 1, { PRESS(220, '\\', 0, '\\'), RELEASE(220, '\\', 0) } },
    // Layout fixes.
    { "German Ctrl vk 220", DE, 0, { PRESS(220, 0, LCTRL, 30) } },
    { "German Ctrl vk 220 on 95", DE, 1, { PRESS(220, 0, LCTRL, N), { 220, 0, 0, LCTRL, 30 } } },
    { "NT dead keys give nothing", US, 0,
      { PRESS(54, 0, SHIFT, N), PRESS(186, 0, 0, N), PRESS(192, 0, 0, N), PRESS(219, 0, 0, N),
        PRESS(220, 0, LCTRL, N), PRESS(221, 0, 0, N), PRESS(222, 0, SHIFT, N), PRESS(54, '6', 0, '6') } },
    { "95 French vk 222", FR, 1, { PRESS(222, 0, 0, N), PRESS(65, 'a', 0, 'a') } },
    { "95 letter outside the table", INTL, 1,
      { PRESS(192, 0, SHIFT, N), PRESS(69, 'e', 0, 'e'), PRESS(65, 'a', 0, 'a') } },
    { "95 dead key waits over a key code", INTL, 1,
      { PRESS(192, 0, 0, N), PRESS(38, 0, ENH, 0x100026), PRESS(65, 'a', 0, 133) } },
    { "95 dead key, then a non-letter", US, 1,
      { PRESS(220, 0, 0, N), { 220, 0, 0, 0, N }, PRESS(32, ' ', 0, ' '), PRESS(69, 'e', 0, 'e') } },
    { "95 second dead key replaces the first", INTL, 1,
      { PRESS(192, 0, 0, N), PRESS(222, 0, 0, N), PRESS(69, 'e', 0, 130) } },
    { "95 Ctrl with a dead key is a key code", US, 1, { PRESS(192, 0, LCTRL, 0x1200C0) } },
    { "95 CapsLock digits", US, 1,
      { PRESS(49, '!', CAPS, '1'), PRESS(49, '1', CAPS | SHIFT, '!'), PRESS(186, ';', CAPS | SHIFT, ':'),
        PRESS(191, '?', CAPS, '/'), PRESS(222, '"', CAPS, '\''), PRESS(187, '+', CAPS, '=') } },
    { "95 CapsLock letters and other keys", US, 1,
      { PRESS(65, 'A', CAPS, 'A'), PRESS(65, 'a', CAPS | SHIFT, 'a'), PRESS(111, '/', CAPS | SHIFT, '/'),
        PRESS(27, 27, CAPS, 27) } },
    { "NT CapsLock untouched", US, 0, { PRESS(49, '!', CAPS, '!') } },
    { "keypad divide", US, 0,
      { PRESS(191, '-', ENH, '/'), PRESS(189, 0, ENH, '/'), PRESS(223, 0, ENH, '/'), PRESS(189, '-', 0, '-') } },
    { "95 Ctrl-Shift 6 and minus", US, 1, { PRESS(54, 0, LCTRL | SHIFT, 30), PRESS(189, 0, LCTRL | SHIFT, 31) } },
    { "95 characterless plain keys", US, 1,
      { PRESS(8, 0, 0, 8), PRESS(9, 0, 0, 9), PRESS(9, 0, SHIFT, 0x110009), PRESS(27, 0, 0, 27),
        PRESS(32, 0, 0, 32), PRESS(13, 0, 0, N), { 13, 0, 0, 0, 13 } } },
    { "95 characterless 6, ` and '", US, 1,
      { PRESS(54, 0, SHIFT, '^'), PRESS(54, 0, SHIFT | CAPS, '6'), PRESS(192, 0, 0, '`'),
        PRESS(192, 0, SHIFT, '~'), PRESS(222, 0, 0, '\''), PRESS(222, 0, SHIFT, '"') } },
    { "95 Shift with NumLock on the keypad", US, 1,
      { PRESS(37, 0, SHIFT | NUM, 0x100025), PRESS(12, 0, SHIFT | NUM, 0x10000C),
        PRESS(46, 0, SHIFT | NUM, 0x10002E), PRESS(37, 0, SHIFT, 0x110025), PRESS(112, 0, SHIFT | NUM, 0x10007A) } },
    { "NT Shift with NumLock kept", US, 0, { PRESS(37, 0, SHIFT | NUM, 0x110025) } },
};

const KeyCase *const key_cases_end = key_cases + sizeof key_cases / sizeof key_cases[0];

void test_key_table(void)
{
    for (const KeyCase *c = key_cases; c != key_cases_end; c++) {
        test_case(c->name);
        KeyState state = {};
        for (const Step &s : c->steps) {
            if (!s.vk)
                break;
            KeyRecord rec = { s.vk, s.ch, s.down, s.state };
            CHECK_EQ(translate_key(&rec, &state, c->layout, c->win95), s.want);
        }
    }
    test_case(nullptr);
}

// Every pair of the dead-key table, each accent made by the Windows 95 key
// that gives it (processed on release where the console delivers it late).
struct AccentKey {
    const char *name;
    const char *layout;
    unsigned short vk;
    unsigned long state;
    int late;
    unsigned char letter[14];   // for "AEIOUYNaeiouyn"; 0: the letter itself
};

const AccentKey accent_keys[] = {
    { "acute", US, 221, 0, 1, { 181, 144, 214, 224, 233, 237, 0, 160, 130, 161, 162, 163, 236, 0 } },
    { "circumflex", US, 220, 0, 1, { 182, 210, 215, 226, 234, 0, 0, 131, 136, 140, 147, 150, 0, 0 } },
    { "grave", US, 221, SHIFT, 1, { 183, 212, 222, 227, 235, 0, 0, 133, 138, 141, 149, 151, 0, 0 } },
    { "tilde", INTL, 192, SHIFT, 0, { 199, 0, 0, 229, 0, 0, 165, 198, 0, 0, 228, 0, 0, 164 } },
    { "ring", US, 220, SHIFT, 1, { 143, 0, 0, 0, 0, 0, 0, 134, 0, 0, 0, 0, 0, 0 } },
    { "diaeresis", FR, 221, SHIFT, 1, { 142, 211, 216, 153, 154, 0, 0, 132, 137, 139, 148, 129, 152, 0 } },
    { "circumflex of Shift-6", INTL, 54, SHIFT, 0, { 182, 210, 215, 226, 234, 0, 0, 131, 136, 140, 147, 150, 0, 0 } },
    { "circumflex of French vk 221", FR, 221, 0, 1, { 182, 210, 215, 226, 234, 0, 0, 131, 136, 140, 147, 150, 0, 0 } },
    { "acute of the quote key", INTL, 222, 0, 0, { 181, 144, 214, 224, 233, 237, 0, 160, 130, 161, 162, 163, 236, 0 } },
    { "grave of vk 192", INTL, 192, 0, 0, { 183, 212, 222, 227, 235, 0, 0, 133, 138, 141, 149, 151, 0, 0 } },
    { "diaeresis of Shift-quote", INTL, 222, SHIFT, 0, { 142, 211, 216, 153, 154, 0, 0, 132, 137, 139, 148, 129, 152, 0 } },
};

void test_dead_keys(void)
{
    const char letters[] = "AEIOUYNaeiouyn";
    for (const AccentKey &a : accent_keys) {
        test_case(a.name);
        for (int i = 0; i < 14; i++) {
            KeyState state = {};
            KeyRecord press = { a.vk, 0, 1, a.state };
            KeyRecord release = { a.vk, 0, 0, a.state };
            CHECK_EQ(translate_key(&press, &state, a.layout, 1), N);
            if (a.late)
                CHECK_EQ(translate_key(&release, &state, a.layout, 1), N);
            CHECK(state.dead_key != 0);
            unsigned char ch = (unsigned char)letters[i];
            unsigned short vk = (unsigned short)(ch & ~0x20);
            KeyRecord letter = { vk, ch, 1, ch < 'a' ? SHIFT : 0 };
            int want = a.letter[i] ? a.letter[i] : ch;
            if (!CHECK_EQ(translate_key(&letter, &state, a.layout, 1), want)) {
                test_say("  letter ");
                test_say_int(ch);
                test_say("\r\n");
            }
            CHECK_EQ(state.dead_key, 0);
        }
    }
    test_case(nullptr);
}

void test_control_chars(void)
{
    struct EnvCase {
        const char *entry;   // NULL: unset
        int want;
    } cases[] = {
        { nullptr, 21 }, { "ZQV_CC=?", 127 }, { "ZQV_CC=H", 8 }, { "ZQV_CC=h", 8 }, { "ZQV_CC=^C", 30 },
        { "ZQV_CC=u", 21 }, { "ZQV_CC=", 0 }, { "ZQV_CC=\x7f", 31 }, { "ZQV_CC=?x", 127 },
    };
    char **saved = environ;
    for (const EnvCase &c : cases) {
        test_case(c.entry ? c.entry : "unset");
        test_use_environ(c.entry ? c.entry : "OTHER=1");
        CHECK_EQ(control_char_from_env("ZQV_CC", 21), c.want);
    }
    test_case(nullptr);
    CHECK_EQ(control_char_from_env(nullptr, 3), 3);
    environ = saved;
}

void test_termios_errors(void)
{
    struct termios t;
    memset(&t, 0x55, sizeof t);
    int fd = open("plain.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    struct BadFd {
        const char *name;
        int fd;
        int err;
    } cases[] = { { "file", fd, EINVAL }, { "closed", 57, EBADF }, { "negative", -1, EBADF },
                  { "beyond the table", 100000, EBADF } };
    for (const BadFd &c : cases) {
        test_case(c.name);
        errno = 0;
        CHECK_EQ(tcgetattr(c.fd, &t), -1);
        CHECK_EQ(errno, c.err);
        errno = 0;
        CHECK_EQ(tcsetattr(c.fd, TCSANOW, &t), -1);
        CHECK_EQ(errno, c.err);
    }
    test_case(nullptr);
    CHECK_EQ(t.c_lflag, 0x5555);   // untouched on failure
    errno = 0;
    CHECK_EQ(tcsendbreak(fd, 0), -1);
    CHECK_EQ(errno, EINVAL);
    close(fd);
}

void test_console_size(void)
{
    // Standard output is a file here: no console window.
    struct SizeCase {
        const char *lines, *columns;
        int rows, cols;
    } cases[] = {
        { nullptr, nullptr, 25, 80 }, { "LINES=50", nullptr, 50, 80 }, { nullptr, "COLUMNS=132", 25, 132 },
        { "LINES=43", "COLUMNS=100", 43, 100 }, { "LINES=0", "COLUMNS=-5", 25, 80 },
        { "LINES=abc", "COLUMNS=12x", 25, 80 }, { "LINES=", "COLUMNS= 7", 25, 80 }, { "LINES=+5", "COLUMNS=007", 25, 7 },
        { "LINES=99999999999", "COLUMNS=1", 25, 1 },
    };
    char **saved = environ;
    for (const SizeCase &c : cases) {
        test_case(c.lines ? c.lines : c.columns ? c.columns : "unset");
        test_use_environ(c.lines ? c.lines : "OTHER=1", c.columns);
        int rows = -1, cols = -1;
        CHECK_EQ(console_size(&rows, &cols), 0);
        CHECK_EQ(rows, c.rows);
        CHECK_EQ(cols, c.cols);
        rows = -1;
        CHECK_EQ(console_size(&rows, nullptr), 0);
        CHECK_EQ(rows, c.rows);
        cols = -1;
        CHECK_EQ(console_size(nullptr, &cols), 0);
        CHECK_EQ(cols, c.cols);
    }
    test_case(nullptr);
    environ = saved;
}

int fake_by_title_calls, fake_get_calls;
HWND fake_window = (HWND)0x1234;
int fake_yes(void) { return 1; }
int fake_no(void) { return 0; }
HWND __stdcall fake_get_window(void)
{
    fake_get_calls++;
    return fake_window;
}
HWND __stdcall fake_get_none(void)
{
    fake_get_calls++;
    return nullptr;
}
HWND fake_by_title(void)
{
    fake_by_title_calls++;
    return nullptr;
}

void test_console_window(void)
{
    ConsoleWindowFinder real = console_window_finder;
    struct WindowCase {
        const char *name;
        int (*available)(void);
        HWND(__stdcall *get)(void);
        HWND want;
        int get_calls, title_calls;
    } cases[] = {
        { "GetConsoleWindow answers", fake_yes, fake_get_window, fake_window, 1, 0 },
        { "GetConsoleWindow has none: no title search", fake_yes, fake_get_none, nullptr, 1, 0 },
        { "no GetConsoleWindow: the title search, a miss remembered", fake_no, fake_get_window, nullptr, 0, 1 },
    };
    for (const WindowCase &c : cases) {
        test_case(c.name);
        console_window_finder.available = c.available;
        console_window_finder.get_console_window = c.get;
        console_window_finder.by_title = fake_by_title;
        fake_get_calls = fake_by_title_calls = 0;
        console_window_forget();
        for (int i = 0; i < 3; i++)
            CHECK(console_window() == c.want);
        CHECK_EQ(fake_get_calls, c.get_calls);
        CHECK_EQ(fake_by_title_calls, c.title_calls);
    }
    test_case(nullptr);
    // The real lookup: without a console there is no window, found at once.
    console_window_finder = real;
    console_window_forget();
    DWORD t0 = GetTickCount();
    CHECK(console_window() == nullptr);
    CHECK(console_window() == nullptr);
    CHECK(GetTickCount() - t0 < 500);
}

int sigint_count;
void on_sigint(int) { sigint_count++; }

void test_terminal_getc_file(void)
{
    const char data[] = "a\003b";
    int fd = open("keys.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write(fd, data, 3);
    close(fd);
    signal(SIGINT, on_sigint);
    struct termios with_isig = {}, without = {};
    with_isig.c_lflag = ISIG;
    struct GetcCase {
        const char *name;
        const struct termios *t;
        int sigints;
    } cases[] = { { "ISIG", &with_isig, 1 }, { "no ISIG", &without, 0 }, { "no record", nullptr, 0 } };
    for (const GetcCase &c : cases) {
        test_case(c.name);
        FILE *f = fopen("keys.txt", "rb");
        if (!CHECK(f != nullptr))
            continue;
        sigint_count = 0;
        CHECK_EQ(terminal_getc(f, c.t), 'a');
        CHECK_EQ(sigint_count, 0);
        CHECK_EQ(terminal_getc(f, c.t), 3);
        CHECK_EQ(sigint_count, c.sigints);
        CHECK_EQ(terminal_getc(f, c.t), 'b');
        CHECK_EQ(terminal_getc(f, c.t), EOF);
        fclose(f);
    }
    test_case(nullptr);
    CHECK_EQ(terminal_getc(nullptr, &with_isig), EOF);
    signal(SIGINT, SIG_DFL);
}

// Without a console getpass takes the next line of standard input and
// leaves the rest of it unread.
void test_getpass_stdin(void)
{
    static const struct {
        const char *input;
        const char *want;     // NULL: getpass returns NULL
        const char *left;     // what standard input still holds
    } cases[] = {
        { "", nullptr, "" },
        { "secret\r\nnext line\n", "secret", "next line\n" },
        { "secret\nnext", "secret", "next" },
        { "last line", "last line", "" },
        { "\n", "", "" },
        { "ab\bc\n", "ac", "" },
    };
    int saved = dup(0);
    for (const auto &c : cases) {
        test_case(c.input);
        int fd = open("password.txt", O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
        write(fd, c.input, strlen(c.input));
        close(fd);
        fd = open("password.txt", O_RDONLY | O_BINARY);
        dup2(fd, 0);
        close(fd);
        const char *got = getpass("");
        if (c.want)
            CHECK_STR(got ? got : "(null)", c.want);
        else
            CHECK(got == nullptr);
        char rest[64];
        int n = (int)read(0, rest, sizeof rest - 1);
        rest[n > 0 ? n : 0] = 0;
        CHECK_STR(rest, c.left);
        dup2(saved, 0);
    }
    test_case(nullptr);
    close(saved);
}

// Started from Linux with redirected streams there is no console at all:
// CONIN$ cannot be opened, so the reader fails at once instead of waiting.
void test_no_console(void)
{
    HANDLE con = CreateFileA("CONIN$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (con != INVALID_HANDLE_VALUE) {
        // Started from a terminal by hand: the reader would wait for keys.
        CloseHandle(con);
        test_say("a console is present: the no-console cases are skipped\r\n");
        return;
    }
    DWORD t0 = GetTickCount();
    errno = 0;
    CHECK_EQ(console_read_key(), -1);
    CHECK(errno != 0 && errno != EINTR);
    CHECK(GetTickCount() - t0 < 2000);
    test_getpass_stdin();
    // No descriptor of the program's low numbers was taken.
    for (int fd = 3; fd < 10; fd++)
        CHECK(fd_handle(fd) == FD_FREE);
}
}   // namespace

int main(void)
{
    test_key_table();
    test_dead_keys();
    test_control_chars();
    test_termios_errors();
    test_console_size();
    test_console_window();
    test_terminal_getc_file();
    CHECK_EQ(set_read_timeout(5), 0);
    CHECK_EQ(set_read_timeout(-3), 5);
    CHECK_EQ(set_read_timeout(0), 0);
    CHECK_EQ(set_read_timeout(2000000000), 0);
    CHECK_EQ(set_read_timeout(0), 0x7FFFFFFF / 1000);
    test_no_console();
    return check_summary();
}
