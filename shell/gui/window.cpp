// Window services the dialogs share: centring, the 3-D look and context
// help.
#include "gui.h"
#include "gui_calls.h"
#include <rt/path.h>

void centre_window(GuiWindow window)
{
    if (!bind_user32())
        return;
    HWND over = user32.GetParent(window);
    if (!over)
        over = user32.GetDesktopWindow();
    RECT mine, outer;
    if (!user32.GetWindowRect(window, &mine) || !user32.GetWindowRect(over, &outer))
        return;
    int x = outer.left + ((outer.right - outer.left) - (mine.right - mine.left)) / 2;
    int y = outer.top + ((outer.bottom - outer.top) - (mine.bottom - mine.top)) / 2;
    user32.SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void set_3d_look(GuiWindow dialog)
{
    if (bind_user32())
        user32.SetWindowLongA(dialog, GWL_STYLE, user32.GetWindowLongA(dialog, GWL_STYLE) | DS_3DLOOK);
}

void context_help(const void *help_info, const HelpMapEntry *map)
{
    const HELPINFO *help = (const HELPINFO *)help_info;
    if (bind_user32())
        user32.WinHelpA((HWND)help->hItemHandle, rootdir_path("/etc/tamblet.hlp"), HELP_WM_HELP,
                        (ULONG_PTR)map);
}
