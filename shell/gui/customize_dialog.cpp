// The Customize Button dialog: a new toolbar button's command, tooltip,
// kind, style and image, on the toolbar thread.
#include "toolbar.h"
#include "gui_calls.h"
#include "resource.h"
#include <stdio.h>
#include <string.h>

enum { DIALOG_TEXT_MAX = 260, ITEM_TEXT_MAX = 32 };
enum { OUTCOME_OK = 1, OUTCOME_CANCEL = 2 };
enum { ITEM_HEIGHT_LARGE = 28, ITEM_HEIGHT_SMALL = 20, IMAGE_INSET = 2 };

static const char *const type_names[] = { "Normal", "Shell Built-In", "WinExec" };

// The dialog is modal and the toolbar thread has one at a time.
static struct {
    ToolbarButton *slot;
    int outcome;
} customizing;

static LRESULT item_message(HWND dialog, int id, UINT message, WPARAM wp = 0, LPARAM lp = 0)
{
    return user32.SendDlgItemMessageA(dialog, id, message, wp, lp);
}

static void fill_bitmap_combo(HWND dialog)
{
    ToolbarState &t = toolbar_state;
    int count = t.images ? t.image_list_get_image_count(t.images) : 0;
    for (int i = 0; i < count; i++) {
        char name[ITEM_TEXT_MAX];
        snprintf(name, sizeof name, "Bitmap %d", i + 1);
        LRESULT at = item_message(dialog, IDC_TB_BITMAP, CB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            item_message(dialog, IDC_TB_BITMAP, CB_SETITEMDATA, (WPARAM)at, i);
    }
}

static void refill_bitmap_combo(HWND dialog)
{
    item_message(dialog, IDC_TB_BITMAP, CB_RESETCONTENT);
    fill_bitmap_combo(dialog);
    item_message(dialog, IDC_TB_BITMAP, CB_SETCURSEL, (WPARAM)customizing.slot->button.iBitmap);
}

// Check and group buttons run shell commands only.
static void follow_type(HWND dialog, int type)
{
    bool normal = type == BUTTON_NORMAL;
    if (!normal)
        user32.CheckRadioButton(dialog, IDC_TB_STYLE_BUTTON, IDC_TB_STYLE_GROUP, IDC_TB_STYLE_BUTTON);
    user32.EnableWindow(user32.GetDlgItem(dialog, IDC_TB_STYLE_CHECK), normal);
    user32.EnableWindow(user32.GetDlgItem(dialog, IDC_TB_STYLE_GROUP), normal);
}

static void open_dialog(HWND dialog)
{
    ToolbarButton *slot = customizing.slot;
    centre_window(dialog);
    item_message(dialog, IDC_TB_COMMAND, EM_LIMITTEXT, DIALOG_TEXT_MAX);
    item_message(dialog, IDC_TB_TOOLTIP, EM_LIMITTEXT, DIALOG_TEXT_MAX);
    user32.SetDlgItemTextA(dialog, IDC_TB_COMMAND, slot->command ? slot->command : "");
    user32.SetDlgItemTextA(dialog, IDC_TB_TOOLTIP, slot->tooltip ? slot->tooltip : "");
    int style = slot->button.fsStyle;
    int radio = style == STYLE_BUTTON ? IDC_TB_STYLE_BUTTON
                : style == STYLE_CHECK ? IDC_TB_STYLE_CHECK : IDC_TB_STYLE_GROUP;
    user32.CheckRadioButton(dialog, IDC_TB_STYLE_BUTTON, IDC_TB_STYLE_GROUP, radio);
    refill_bitmap_combo(dialog);
    for (const char *name : type_names)
        item_message(dialog, IDC_TB_TYPE, CB_ADDSTRING, 0, (LPARAM)name);
    item_message(dialog, IDC_TB_TYPE, CB_SETCURSEL, (WPARAM)slot->type);
    follow_type(dialog, slot->type);
    user32.SetFocus(user32.GetDlgItem(dialog, IDC_TB_COMMAND));
}

static void confirm(HWND dialog)
{
    ToolbarButton *slot = customizing.slot;
    char command[DIALOG_TEXT_MAX + 1], tooltip[DIALOG_TEXT_MAX + 1];
    user32.GetDlgItemTextA(dialog, IDC_TB_COMMAND, command, sizeof command);
    user32.GetDlgItemTextA(dialog, IDC_TB_TOOLTIP, tooltip, sizeof tooltip);
    if (!command[0]) {
        user32.MessageBoxA(dialog, "You must specify a command to run.", "Customize Button",
                           MB_ICONEXCLAMATION);
        user32.SetFocus(user32.GetDlgItem(dialog, IDC_TB_COMMAND));
        return;
    }
    LRESULT type = item_message(dialog, IDC_TB_TYPE, CB_GETCURSEL);
    if (type >= BUTTON_NORMAL && type <= BUTTON_WINEXEC)
        slot->type = (int32_t)type;
    LRESULT image = item_message(dialog, IDC_TB_BITMAP, CB_GETCURSEL);
    if (image != CB_ERR)
        slot->button.iBitmap = (int)item_message(dialog, IDC_TB_BITMAP, CB_GETITEMDATA, (WPARAM)image);
    if (!toolbar_set_text(&slot->command, command) || !toolbar_set_text(&slot->tooltip, tooltip)) {
        shell_error(MSG_TB_NO_MEMORY);
        return;
    }
    slot->button.fsStyle = is_checked(dialog, IDC_TB_STYLE_BUTTON) ? STYLE_BUTTON
                           : is_checked(dialog, IDC_TB_STYLE_CHECK) ? STYLE_CHECK
                                                                    : STYLE_GROUP;
    customizing.outcome = OUTCOME_OK;
    user32.EndDialog(dialog, OUTCOME_OK);
}

static void bitmap_item_draw(HWND dialog, const DRAWITEMSTRUCT *d)
{
    ToolbarState &t = toolbar_state;
    if (d->itemID == (UINT)-1)
        return;
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    COLORREF old_text = gdi32.SetTextColor(d->hDC, user32.GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                                                              : COLOR_WINDOWTEXT));
    COLORREF old_back = gdi32.SetBkColor(d->hDC, user32.GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    char text[ITEM_TEXT_MAX] = "";
    if (user32.SendMessageA(d->hwndItem, CB_GETLBTEXTLEN, d->itemID, 0) < (LRESULT)sizeof text)
        user32.SendMessageA(d->hwndItem, CB_GETLBTEXT, d->itemID, (LPARAM)text);
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);
    gdi32.GetTextMetricsA(d->hDC, &metrics);
    int x = d->rcItem.left + (t.large ? ITEM_HEIGHT_LARGE : ITEM_HEIGHT_SMALL) +
            ((LOWORD(user32.GetDialogBaseUnits()) / 2) & ~1);
    int y = d->rcItem.top + ((d->rcItem.bottom - d->rcItem.top) - metrics.tmHeight) / 2;
    gdi32.ExtTextOutA(d->hDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &d->rcItem, text, (UINT)strlen(text), nullptr);
    if (t.images)
        t.image_list_draw(t.images, (int)d->itemData, d->hDC, d->rcItem.left + IMAGE_INSET,
                          d->rcItem.top + IMAGE_INSET, ILD_TRANSPARENT);
    if (d->itemState & ODS_FOCUS)
        user32.DrawFocusRect(d->hDC, &d->rcItem);
    gdi32.SetTextColor(d->hDC, old_text);
    gdi32.SetBkColor(d->hDC, old_back);
}

static void command(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_TB_TYPE:
        if (code == CBN_SELCHANGE)
            follow_type(dialog, (int)item_message(dialog, IDC_TB_TYPE, CB_GETCURSEL));
        break;
    case IDC_TB_ADD:
        add_bitmaps_dialog(dialog);
        refill_bitmap_combo(dialog);
        break;
    case IDOK:
        confirm(dialog);
        break;
    case IDCANCEL:
        customizing.outcome = OUTCOME_CANCEL;
        user32.EndDialog(dialog, OUTCOME_CANCEL);
        break;
    }
}

static INT_PTR CALLBACK customize_button_proc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG:
        open_dialog(dialog);
        return FALSE;
    case WM_COMMAND:
        command(dialog, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_CLOSE:
        customizing.outcome = OUTCOME_CANCEL;
        user32.EndDialog(dialog, OUTCOME_CANCEL);
        return TRUE;
    case WM_MEASUREITEM:
        ((MEASUREITEMSTRUCT *)lp)->itemHeight = toolbar_state.large ? ITEM_HEIGHT_LARGE : ITEM_HEIGHT_SMALL;
        return TRUE;
    case WM_DRAWITEM:
        bitmap_item_draw(dialog, (const DRAWITEMSTRUCT *)lp);
        return TRUE;
    }
    return FALSE;
}

bool customize_button_dialog(HWND owner, ToolbarButton *slot)
{
    customizing.slot = slot;
    customizing.outcome = OUTCOME_CANCEL;
    if (user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CUSTOMIZE_BUTTON), owner,
                               customize_button_proc, 0) == -1) {
        shell_error(MSG_TB_NO_DIALOG);
        return false;
    }
    return customizing.outcome == OUTCOME_OK;
}
