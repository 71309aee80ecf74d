// The console window the toolbar joins.  Wine's console window has no
// toolbar of its own, so tests name a stand-in window (a top-level window
// with a "ToolbarWindow" child) by its title in ZQV_TOOLBAR_CONSOLE; only
// this seam reads the variable (docs/platform.md).
#include "toolbar.h"
#include "gui_calls.h"
#include <rt/console.h>

enum { TITLE_MAX = 256 };

static HWND find_console(void)
{
    char title[TITLE_MAX];
    DWORD n = GetEnvironmentVariableA("ZQV_TOOLBAR_CONSOLE", title, sizeof title);
    if (n > 0 && n < sizeof title)
        return user32.FindWindowA(nullptr, title);
    return console_window();
}

ToolbarConsoleSeam toolbar_console_seam = { find_console };
