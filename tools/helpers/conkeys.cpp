// Test helper: key records for the program that reads the console next,
// and what the console shows.
//   conkeys KEYS     writes the keys into the console input: characters as
//                    typed; {Home} {End} {Left} {Right} {Up} {Down} {Ins}
//                    {Del} as the virtual keys without a character, as
//                    Windows gives them; {Esc} {Enter} {Tab} {BS} with theirs
//   conkeys -m       prints "cooked" when line input, echo and processed
//                    input are on, else "raw"
//   conkeys -w       prints the console's width in columns
//   conkeys -s FILE  writes the screen buffer's rows, trailing blanks cut
#include <stdio.h>
#include <string.h>
#include <windows.h>

namespace {

struct NamedKey {
    const char *name;
    WORD vk;
    char ch;
};
const NamedKey named_keys[] = {
    { "Home", VK_HOME, 0 }, { "End", VK_END, 0 },     { "Left", VK_LEFT, 0 },
    { "Right", VK_RIGHT, 0 }, { "Up", VK_UP, 0 },     { "Down", VK_DOWN, 0 },
    { "Ins", VK_INSERT, 0 },  { "Del", VK_DELETE, 0 }, { "Esc", VK_ESCAPE, 27 },
    { "Enter", VK_RETURN, 13 }, { "Tab", VK_TAB, 9 }, { "BS", VK_BACK, 8 },
};

HANDLE open_console(const char *name)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

bool put_key(HANDLE in, WORD vk, char ch)
{
    INPUT_RECORD r[2] = {};
    for (int i = 0; i < 2; i++) {
        r[i].EventType = KEY_EVENT;
        r[i].Event.KeyEvent.bKeyDown = i == 0;
        r[i].Event.KeyEvent.wRepeatCount = 1;
        r[i].Event.KeyEvent.wVirtualKeyCode = vk;
        r[i].Event.KeyEvent.wVirtualScanCode = (WORD)MapVirtualKeyA(vk, 0);
        r[i].Event.KeyEvent.uChar.AsciiChar = ch;
    }
    DWORD put = 0;
    return WriteConsoleInputA(in, r, 2, &put) && put == 2;
}

bool put_char(HANDLE in, char ch)
{
    SHORT scan = VkKeyScanA(ch);
    WORD vk = scan == -1 ? 0 : (WORD)(scan & 0xFF);
    return put_key(in, vk, ch);
}

int write_keys(const char *keys)
{
    HANDLE in = open_console("CONIN$");
    if (in == INVALID_HANDLE_VALUE)
        return 2;
    for (const char *p = keys; *p; p++) {
        const char *close = *p == '{' ? strchr(p, '}') : nullptr;
        if (!close) {
            if (!put_char(in, *p))
                return 2;
            continue;
        }
        size_t n = (size_t)(close - p - 1);
        const NamedKey *k = nullptr;
        for (const NamedKey &nk : named_keys)
            if (strlen(nk.name) == n && strncmp(nk.name, p + 1, n) == 0)
                k = &nk;
        if (!k) {
            fprintf(stderr, "conkeys: no key %.*s\n", (int)n, p + 1);
            return 2;
        }
        if (!put_key(in, k->vk, k->ch))
            return 2;
        p = close;
    }
    return 0;
}

int show_mode(void)
{
    DWORD mode = 0;
    if (!GetConsoleMode(open_console("CONIN$"), &mode))
        return 2;
    const DWORD cooked = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
    printf("%s\n", (mode & cooked) == cooked ? "cooked" : "raw");
    return 0;
}

int show_width(void)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(open_console("CONOUT$"), &info))
        return 2;
    printf("%d\n", info.srWindow.Right - info.srWindow.Left + 1);
    return 0;
}

int dump_screen(const char *file)
{
    HANDLE out = open_console("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info))
        return 2;
    FILE *f = fopen(file, "w");
    if (!f)
        return 2;
    static char row[1024];
    int width = info.dwSize.X < (SHORT)sizeof row ? info.dwSize.X : (int)sizeof row;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
        DWORD got = 0;
        COORD at = { 0, y };
        ReadConsoleOutputCharacterA(out, row, (DWORD)width, at, &got);
        while (got > 0 && row[got - 1] == ' ')
            got--;
        fprintf(f, "%.*s\n", (int)got, row);
    }
    fclose(f);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "-m") == 0)
        return show_mode();
    if (argc == 2 && strcmp(argv[1], "-w") == 0)
        return show_width();
    if (argc == 3 && strcmp(argv[1], "-s") == 0)
        return dump_screen(argv[2]);
    if (argc == 2)
        return write_keys(argv[1]);
    fprintf(stderr, "usage: conkeys KEYS | -m | -w | -s FILE\n");
    return 2;
}
