// Control helpers of the sheets' pages and dialogs.
#include "gvar.h"
#include <stdlib.h>

intptr_t page_answer(GuiWindow page, intptr_t answer)
{
    user32.SetWindowLongA(page, DWLP_MSGRESULT, (LONG)answer);
    return TRUE;
}

char *dialog_item_text(GuiWindow dialog, int control)
{
    HWND item = user32.GetDlgItem(dialog, control);
    int length = item ? user32.GetWindowTextLengthA(item) : 0;
    if (length < 0)
        length = 0;
    char *text = (char *)malloc((size_t)length + 1);
    if (!text)
        return nullptr;
    text[0] = 0;
    if (length > 0) {
        int got = user32.GetWindowTextA(item, text, length + 1);
        text[got < 0 ? 0 : got > length ? length : got] = 0;
    }
    return text;
}

char *list_row_text(GuiWindow list, int row, bool combo, bool *missing)
{
    *missing = false;
    LRESULT length = user32.SendMessageA(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)row, 0);
    char *text = length >= 0 ? (char *)calloc((size_t)length + 2, 1) : nullptr;
    if (length >= 0 && !text)
        return nullptr;
    LRESULT got = length < 0 ? -1
                             : user32.SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)row,
                                                   (LPARAM)text);
    if (got < 0) {
        free(text);
        *missing = true;
        return nullptr;
    }
    text[got > length ? length : got] = 0;
    return text;
}

bool is_checked(GuiWindow dialog, int control)
{
    return user32.IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

void set_checked(GuiWindow dialog, int control, bool checked)
{
    user32.CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void show_message(HWND owner, const char *text, const char *caption, UINT icon)
{
    user32.MessageBoxA(owner, text, caption, MB_OK | icon);
}

void set_read_only(HWND dialog, int id, bool read_only)
{
    user32.SendDlgItemMessageA(dialog, id, EM_SETREADONLY, read_only, 0);
}
