// The editor's console rows over the runtime and Win32: the terminal
// modes and key reads of the shell's input, the row written to standard
// error, the console-cursor shortcut and the window scrolling.  The only
// file of the editor that sees windows.h.
#include <errno.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>
#include <rt/console.h>
#include <rt/fd.h>
#include <rt/users.h>
#include <rt/win32.h>
#include "edit.h"
#include <windows.h>

// user32 is bound on first scroll: importing it at load time costs every
// start of the shell and moves its heap (docs/platform.md).
static DllEntry user32_entries[] = { { "SendMessageA", nullptr }, { nullptr, nullptr } };
typedef LRESULT(WINAPI *SendMessageFn)(HWND, UINT, WPARAM, LPARAM);

// The shell's input stream: keys come from it, and the modes are set on
// its descriptor.
static FILE *input = stdin;

static int get_mode(struct termios *t)
{
    return tcgetattr(fileno(input), t);
}

static int set_mode(const struct termios *t)
{
    return tcsetattr(fileno(input), TCSANOW, t);
}

// Wine's console on a terminal gives a lone Escape as the virtual key
// without its character (docs/platform.md); Windows gives the character.
enum : int { WINE_BARE_ESCAPE = 0x10001B };

static int read_key(const struct termios *t, int *error)
{
    errno = 0;
    int c = terminal_getc(input, t);
    if (c == EOF)
        *error = errno;
    if (c == WINE_BARE_ESCAPE)
        return CH_ESC;
    return c == EOF ? -1 : c;
}

static void write_char(int c)
{
    fputc(c, stderr);
    fflush(stderr);
}

static int columns(void)
{
    int cols = 0;
    console_size(nullptr, &cols);
    return cols;
}

// On Windows NT a character the screen already shows under the cursor is
// stepped over rather than written again, and a backspace is a cursor move.
static int cursor_shortcut(int c)
{
    if (!system_is_nt())
        return 0;
    HANDLE out = (HANDLE)fd_handle(2);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out == FD_FREE || out == FD_ABSENT || !GetConsoleScreenBufferInfo(out, &info))
        return 0;
    COORD at = info.dwCursorPosition;
    if (c == CH_BS) {
        if (at.X == 0)
            return 0;
        at.X--;
        return SetConsoleCursorPosition(out, at) ? 1 : 0;
    }
    if (c < 0x20 || at.X + 1 >= info.dwSize.X)
        return 0;
    char shown = 0;
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterA(out, &shown, 1, at, &got) || got != 1 || shown != (char)c)
        return 0;
    fflush(stderr);
    at.X++;
    return SetConsoleCursorPosition(out, at) ? 1 : 0;
}

static void scroll_window(int how)
{
    HWND w = (HWND)console_window();
    if (!w || !load_dll_entries("user32.dll", user32_entries))
        return;
    static const WPARAM codes[] = { SB_PAGEUP, SB_PAGEDOWN, SB_LINEUP, SB_LINEDOWN };
    ((SendMessageFn)user32_entries[0].address)(w, WM_VSCROLL, codes[how], 0);
}

void edit_console_rows(EditHost *host, FILE *input_stream)
{
    input = input_stream ? input_stream : stdin;
    host->get_mode = get_mode;
    host->set_mode = set_mode;
    host->read_key = read_key;
    host->write_char = write_char;
    host->columns = columns;
    host->cursor_shortcut = cursor_shortcut;
    host->scroll_window = scroll_window;
}
