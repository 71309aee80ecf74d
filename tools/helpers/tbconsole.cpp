// Test helper: a stand-in for the Windows 95 console window, which has a
// toolbar child of the class "ToolbarWindow" that Wine's console lacks.
//
//   tbconsole [-n] [TITLE]
//
// shows a window titled TITLE ("ZQV Toolbar Console") with that child at
// its top left (with -n without it, as a console with no toolbar), and
// runs until it is closed.  The shell finds it through
// ZQV_TOOLBAR_CONSOLE and puts its own toolbar beside the child, in the
// child's style: CCS_NOPARENTALIGN keeps Wine's toolbar, which sizes
// itself again with every button, where the shell moved it.
#include <windows.h>
#include <commctrl.h>
#include <string.h>

enum { CHILD_WIDTH = 290, CHILD_HEIGHT = 28, WINDOW_WIDTH = 720, WINDOW_HEIGHT = 240 };

static LRESULT CALLBACK frame_procedure(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wp, lp);
}

static bool register_class(const char *name, WNDPROC procedure, int brush)
{
    WNDCLASSA c;
    ZeroMemory(&c, sizeof c);
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    c.hbrBackground = (HBRUSH)(INT_PTR)(brush + 1);
    c.lpszClassName = name;
    return RegisterClassA(&c) != 0;
}

int main(int argc, char **argv)
{
    bool no_toolbar = argc > 1 && strcmp(argv[1], "-n") == 0;
    if (no_toolbar) {
        argc--;
        argv++;
    }
    const char *title = argc > 1 ? argv[1] : "ZQV Toolbar Console";
    if (!register_class("ZQVTestConsole", frame_procedure, COLOR_WINDOW) ||
        !register_class("ToolbarWindow", DefWindowProcA, COLOR_BTNFACE))
        return 1;
    HWND frame = CreateWindowExA(0, "ZQVTestConsole", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                 WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
    if (!frame)
        return 1;
    if (!no_toolbar && !CreateWindowExA(0, "ToolbarWindow", "", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN |
                                        CCS_NODIVIDER, 0, 0, CHILD_WIDTH, CHILD_HEIGHT, frame, nullptr,
                                        GetModuleHandleA(nullptr), nullptr))
        return 1;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
