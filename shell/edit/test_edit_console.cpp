// The line editor on a real console: test_edit_console.sh runs this
// program inside a tmux pane, where Wine gives it a console.  Key records
// go into the console's input buffer with WriteConsoleInputA; the editor
// reads them through its console rows (the runtime's key reader and
// terminal modes) and writes its row to the console through standard
// error, which is put on the console's screen buffer.  The report goes
// to the file named by the first argument.
#include "check.h"
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <rt/console.h>
#include <rt/fd.h>
#include "../history/history.h"
#include "edit.h"
#include <windows.h>

namespace {
// The modes the terminal record stands for; tcsetattr does not keep the
// console's others (insert, quick edit), which the record cannot name.
constexpr DWORD COOKED_BITS = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
HANDLE conin, conout;
int mode_vi;
char delivered[EDIT_BUFFER_SIZE];

int option(int which)
{
    if (which == EOPT_VI)
        return mode_vi;
    if (which == EOPT_EMACS)
        return !mode_vi;
    return 0;
}

void deliver(const char *line)
{
    snprintf(delivered, sizeof delivered, "%s", line);
}

void key(WORD vk, char ch, DWORD state = 0)
{
    INPUT_RECORD r[2] = {};
    for (int i = 0; i < 2; i++) {
        r[i].EventType = KEY_EVENT;
        r[i].Event.KeyEvent.bKeyDown = i == 0;
        r[i].Event.KeyEvent.wRepeatCount = 1;
        r[i].Event.KeyEvent.wVirtualKeyCode = vk;
        r[i].Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyA(vk, 0);
        r[i].Event.KeyEvent.uChar.AsciiChar = ch;
        r[i].Event.KeyEvent.dwControlKeyState = state;
    }
    DWORD put = 0;
    if (!WriteConsoleInputA(conin, r, 2, &put) || put != 2)
        check_true(false, "WriteConsoleInputA", __FILE__, __LINE__);
}

// Characters as typed; {L} Left, {H} Home, {D} Delete, {U} Up.
void type(const char *s)
{
    for (; *s; s++) {
        if (*s == '{' && s[1] && s[2] == '}') {
            WORD vk = s[1] == 'L' ? VK_LEFT : s[1] == 'H' ? VK_HOME : s[1] == 'D' ? VK_DELETE : VK_UP;
            key(vk, 0, ENHANCED_KEY);
            s += 2;
            continue;
        }
        char c = *s;
        WORD vk = c >= 'a' && c <= 'z' ? (WORD)(c - 32) : c == 27 ? VK_ESCAPE : c == '\r' ? VK_RETURN : (WORD)c;
        key(vk, c, c >= 'A' && c <= 'Z' ? SHIFT_PRESSED : 0);
    }
}

// The text of the console row the cursor stood on when the line began.
void row_text(SHORT y, char *out, int n)
{
    COORD at = { 0, y };
    DWORD got = 0;
    ReadConsoleOutputCharacterA(conout, out, (DWORD)n - 1, at, &got);
    out[got] = 0;
    while (got && out[got - 1] == ' ')
        out[--got] = 0;
}

SHORT cursor_row(void)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(conout, &info);
    return info.dwCursorPosition.Y;
}

struct Case {
    const char *name;
    int vi;
    const char *keys;
    const char *line;
    const char *row;
};

void run_cases(void)
{
    static const Case cases[] = {
        { "emacs: typed line", 0, "echo hi\r", "echo hi\n", "$ echo hi" },
        { "emacs: Left arrives as ^B", 0, "echo hi{L}{L}X\r", "echo Xhi\n", "$ echo Xhi" },
        { "emacs: Home and Delete", 0, "xecho{H}{D}\r", "echo\n", "$ echo" },
        { "vi: ESC 0 x", 1, "abc\x1b" "0x\r", "bc\n", "$ bc" },
        { "vi: Left in command mode is h", 1, "abc\x1b{L}x\r", "ac\n", "$ ac" },
        { "vi: arrows in input mode are swallowed", 1, "ab{L}c\r", "abc\n", "$ abc" },
    };
    DWORD start_mode = 0;
    GetConsoleMode(conin, &start_mode);
    for (const Case &c : cases) {
        test_case(c.name);
        FlushConsoleInputBuffer(conin);
        mode_vi = c.vi;
        delivered[0] = 0;
        type(c.keys);
        SHORT y = cursor_row();
        char prompt[] = "$ ";
        CHECK_EQ(edit_read_line(prompt), EDIT_LINE);
        CHECK_STR(delivered, c.line);
        char row[128];
        row_text(y, row, sizeof row);
        CHECK_STR(row, c.row);
        DWORD mode = 0;
        GetConsoleMode(conin, &mode);
        CHECK_EQ(mode & COOKED_BITS, start_mode & COOKED_BITS);
    }

    test_case("an interrupted read gives an empty line and cooked mode");
    FlushConsoleInputBuffer(conin);
    set_read_timeout(1);
    signal(SIGALRM, SIG_IGN);
    type("partial");
    char prompt[] = "$ ";
    CHECK_EQ(edit_read_line(prompt), EDIT_LINE);
    CHECK_STR(delivered, "\n");
    DWORD mode = 0;
    GetConsoleMode(conin, &mode);
    CHECK_EQ(mode & COOKED_BITS, start_mode & COOKED_BITS);
    set_read_timeout(0);
}
}   // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    HANDLE report = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (report == INVALID_HANDLE_VALUE)
        return 3;
    SetStdHandle(STD_OUTPUT_HANDLE, report);
    conin = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
    conout = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (!CHECK(conin != INVALID_HANDLE_VALUE && conout != INVALID_HANDLE_VALUE))
        return check_summary();
    // The editor writes its row to standard error: here, the screen.
    int fd = open("CONOUT$", O_RDWR);
    if (!CHECK(fd >= 0 && dup2(fd, 2) == 2))
        return check_summary();
    close(fd);
    edit_console_rows(&edit_host, stdin);
    edit_host.option = option;
    edit_host.deliver = deliver;
    run_cases();
    return check_summary();
}
