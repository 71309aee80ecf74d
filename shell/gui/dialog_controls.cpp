// Control helpers of gvar's and ghist's dialogs.
#include "gvar.h"
#include <stdlib.h>

char *control_text_alloc(HWND dialog, int id)
{
    HWND control = user32.GetDlgItem(dialog, id);
    int length = control ? user32.GetWindowTextLengthA(control) : 0;
    if (length < 0)
        length = 0;
    char *text = (char *)check_alloc(malloc((size_t)length + 1));
    text[0] = 0;
    if (length > 0) {
        int got = user32.GetWindowTextA(control, text, length + 1);
        text[got < 0 ? 0 : got > length ? length : got] = 0;
    }
    return text;
}

void show_message(HWND owner, const char *text, const char *caption, UINT icon)
{
    user32.MessageBoxA(owner, text, caption, MB_OK | icon);
}

INT_PTR page_answer(HWND page, LONG result)
{
    user32.SetWindowLongA(page, DWL_MSGRESULT, result);
    return TRUE;
}

void set_read_only(HWND dialog, int id, bool read_only)
{
    user32.SendDlgItemMessageA(dialog, id, EM_SETREADONLY, read_only, 0);
}

bool is_checked(HWND dialog, int id)
{
    return user32.IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void set_checked(HWND dialog, int id, bool checked)
{
    user32.CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}
