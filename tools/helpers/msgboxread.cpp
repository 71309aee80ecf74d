// Test helper: "msgboxread [-t seconds] [-c count]" waits for message boxes
// (dialogs of class #32770) on its desktop, prints each one's caption and
// text and presses its first button (OK); exits 0 when it has read count
// boxes (1), 1 when the time (30 s) ran out first.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>

enum { MESSAGE_BOX_TEXT_ID = 0xFFFF };   // the static control that holds the text

static HWND found;

static BOOL CALLBACK find_box(HWND window, LPARAM)
{
    char cls[32];
    if (IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) && strcmp(cls, "#32770") == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

// The text with its line ends shown as \n, so that one box is one line.
static void print_escaped(const char *label, const char *text)
{
    printf("%s: ", label);
    for (const char *p = text; *p; p++) {
        if (*p == '\n')
            fputs("\\n", stdout);
        else if (*p != '\r')
            putchar(*p);
    }
    putchar('\n');
}

static void read_and_close(HWND box)
{
    char caption[256], text[1024];
    GetWindowTextA(box, caption, sizeof caption);
    if (!GetDlgItemTextA(box, MESSAGE_BOX_TEXT_ID, text, sizeof text))
        text[0] = 0;
    print_escaped("caption", caption);
    print_escaped("text", text);
    fflush(stdout);
    HWND ok = GetDlgItem(box, IDOK);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)ok);
    // Wait for it to go, so that the next look does not find it again.
    for (int i = 0; i < 100 && IsWindow(box); i++)
        Sleep(50);
}

int main(int argc, char **argv)
{
    int seconds = 30, count = 1, c;
    while ((c = getopt(argc, argv, "t:c:")) != -1) {
        if (c == 't')
            seconds = atoi(optarg);
        else if (c == 'c')
            count = atoi(optarg);
        else
            return 2;
    }
    DWORD end = GetTickCount() + (DWORD)seconds * 1000;
    while (count > 0 && (long)(end - GetTickCount()) > 0) {
        found = nullptr;
        EnumWindows(find_box, 0);
        if (found) {
            read_and_close(found);
            count--;
        } else {
            Sleep(100);
        }
    }
    return count > 0;
}
