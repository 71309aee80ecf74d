// The Add Bitmaps dialog: a pair of image files (16x16 and 24x24) for the
// toolbar, or the user's images forgotten, on the toolbar thread.
#include "toolbar.h"
#include "gui_calls.h"
#include "resource.h"
#include <string.h>

enum { PATH_TEXT_MAX = 260, OPEN_FILE_RECORD_SIZE = 76 };

static void browse_bitmap_file(HWND dialog, int edit)
{
    if (!bind_comdlg32())
        return;
    char file[PATH_TEXT_MAX] = "";
    OPENFILENAMEA o;
    memset(&o, 0, sizeof o);
    // The first layout of the record, which every version takes.
    o.lStructSize = OPEN_FILE_RECORD_SIZE;
    o.hwndOwner = dialog;
    o.lpstrFilter = "Bitmap Files\0*.bmp\0All Files\0*.*\0";
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (comdlg32.GetOpenFileNameA(&o))
        user32.SetDlgItemTextA(dialog, edit, file);
}

static void remove_all(HWND dialog)
{
    if (user32.MessageBoxA(dialog, "This will remove all user-defined bitmaps from the toolbar.\nAre you sure?",
                           "Confirm Bitmap Delete", MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    toolbar_forget_bitmaps();
    user32.MessageBoxA(dialog, "Bitmaps will be removed when the shell is restarted.", "Bitmap Delete",
                       MB_ICONINFORMATION);
}

// The file text, or false after the message that it is missing.
static bool file_given(HWND dialog, int edit, char *out, const char *missing)
{
    user32.GetDlgItemTextA(dialog, edit, out, PATH_TEXT_MAX + 1);
    if (out[0])
        return true;
    user32.MessageBoxA(dialog, missing, "Customize Button", MB_ICONEXCLAMATION);
    user32.SetFocus(user32.GetDlgItem(dialog, edit));
    return false;
}

static void confirm(HWND dialog)
{
    char small[PATH_TEXT_MAX + 1], large[PATH_TEXT_MAX + 1];
    if (!file_given(dialog, IDC_TB_SMALL_FILE, small, "You must specify a 16x16 bitmap.") ||
        !file_given(dialog, IDC_TB_LARGE_FILE, large, "You must specify a 24x24 bitmap."))
        return;
    const char *fitting = toolbar_state.large ? large : small;
    if (toolbar_add_bitmap_file(fitting) < 0) {
        user32.MessageBoxA(dialog, "Unable to add bitmap resource", fitting, MB_ICONEXCLAMATION);
        return;
    }
    toolbar_remember_bitmaps(small, large);
    user32.EndDialog(dialog, IDOK);
}

static INT_PTR CALLBACK add_bitmaps_proc(HWND dialog, UINT message, WPARAM wp, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        centre_window(dialog);
        user32.SendDlgItemMessageA(dialog, IDC_TB_SMALL_FILE, EM_LIMITTEXT, PATH_TEXT_MAX, 0);
        user32.SendDlgItemMessageA(dialog, IDC_TB_LARGE_FILE, EM_LIMITTEXT, PATH_TEXT_MAX, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_TB_BROWSE_SMALL:
            browse_bitmap_file(dialog, IDC_TB_SMALL_FILE);
            break;
        case IDC_TB_BROWSE_LARGE:
            browse_bitmap_file(dialog, IDC_TB_LARGE_FILE);
            break;
        case IDC_TB_REMOVE_ALL:
            remove_all(dialog);
            break;
        case IDOK:
            confirm(dialog);
            break;
        case IDCANCEL:
            user32.EndDialog(dialog, IDCANCEL);
            break;
        }
        return TRUE;
    case WM_CLOSE:
        user32.EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

bool add_bitmaps_dialog(HWND owner)
{
    if (user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ADD_BITMAPS), owner,
                               add_bitmaps_proc, 0) == -1) {
        shell_error(MSG_TB_NO_DIALOG);
        return false;
    }
    return true;
}
