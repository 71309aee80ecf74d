// The row commands of list boxes and combo boxes, which hand their
// list-view case to dlg_listview.cpp: selection, horizontal extent,
// clearing, deleting, inserting and replacing rows.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <commctrl.h>

#include <stdlib.h>
#include <string.h>

intptr_t control_message(unsigned message, uintptr_t wparam, intptr_t lparam)
{
    return user32.SendMessageA((HWND)dlg_state.current_control, message, wparam, lparam);
}

bool index_given(void)
{
    return dlg_state.option_given['i'] != 0;
}

static void tabs_to_blanks(char *text)
{
    for (; *text; text++)
        if (*text == '\t')
            *text = ' ';
}

char *blanked_copy(const char *text)
{
    char *copy = strdup(text);
    if (!copy)
        shell_error("!memory allocation");
    else
        tabs_to_blanks(copy);
    return copy;
}

int list_current_selection(void)
{
    switch (dlg_state.current_class) {
    case CLASS_INDEX_COMBOBOX:
        return (int)control_message(CB_GETCURSEL, 0, 0);
    case CLASS_INDEX_LISTBOX:
        return (int)control_message(LB_GETCURSEL, 0, 0);
    case CLASS_INDEX_LISTVIEW:
        return list_view_selected_row(dlg_state.current_control);
    default:
        return -1;
    }
}

int dlg_getcursel(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    return dlg_set_result_number(operands[0], list_current_selection());
}

int dlg_setcursel(int, char **, DialogHandle *dialog)
{
    int row = dlg_state.index_value;
    if (dlg_state.current_class == CLASS_INDEX_LISTVIEW)
        return listview_reachable(dialog) ? listview_select_row(row) : 2;
    unsigned message = dlg_state.current_class == CLASS_INDEX_COMBOBOX ? CB_SETCURSEL : LB_SETCURSEL;
    if (control_message(message, (WPARAM)row, 0) == -1 && row != -1) {
        shell_error("Failed to set current selected item in list to item %d", row);
        return 1;
    }
    return 0;
}

int dlg_gethorizontalextent(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    return dlg_set_result_number(operands[0], (long)control_message(LB_GETHORIZONTALEXTENT, 0, 0));
}

int dlg_sethorizontalextent(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    control_message(LB_SETHORIZONTALEXTENT, (WPARAM)atol(operands[0]), 0);
    return 0;
}

int dlg_clear(int, char **, DialogHandle *)
{
    switch (dlg_state.current_class) {
    case CLASS_INDEX_COMBOBOX:
        control_message(CB_RESETCONTENT, 0, 0);
        break;
    case CLASS_INDEX_LISTBOX:
        control_message(LB_RESETCONTENT, 0, 0);
        control_message(LB_SETHORIZONTALEXTENT, 0, 0);
        break;
    case CLASS_INDEX_LISTVIEW:
        control_message(LVM_DELETEALLITEMS, 0, 0);
        break;
    }
    return 0;
}

int dlg_delete(int, char **, DialogHandle *)
{
    static const unsigned messages[] = {0, 0, CB_DELETESTRING, LB_DELETESTRING, 0, LVM_DELETEITEM};
    int k = dlg_state.current_class;
    if (k >= 0 && k < (int)(sizeof messages / sizeof messages[0]) && messages[k])
        control_message(messages[k], (WPARAM)dlg_state.index_value, 0);
    return 0;
}

// Widens the list box's scrolling extent to show the whole string.
static void listbox_fit_extent(const char *text)
{
    if (!bind_gdi32())
        return;
    HWND list = (HWND)dlg_state.current_control;
    intptr_t extent = control_message(LB_GETHORIZONTALEXTENT, 0, 0);
    HDC dc = user32.GetDC(list);
    if (!dc)
        return;
    HGDIOBJ font = (HGDIOBJ)control_message(WM_GETFONT, 0, 0);
    HGDIOBJ old = gdi32.SelectObject(dc, font ? font : gdi32.GetStockObject(SYSTEM_FONT));
    SIZE size = {0, 0};
    bool measured = gdi32.GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    gdi32.SelectObject(dc, old);
    user32.ReleaseDC(list, dc);
    if (measured && size.cx + 2 > extent)
        control_message(LB_SETHORIZONTALEXTENT, (WPARAM)(size.cx + 2), 0);
}

// Every string goes to the same position, so strings inserted at a fixed
// row end up in the reverse of their order, and appended ones keep it.
static int list_insert_strings(char **strings, int count, int position)
{
    if (dlg_state.current_class == CLASS_INDEX_LISTVIEW)
        return listview_insert_strings(strings, count, position);
    bool listbox = dlg_state.current_class == CLASS_INDEX_LISTBOX;
    for (int k = 0; k < count; k++) {
        char *text = blanked_copy(strings[k]);
        if (!text)
            return 1;
        if (listbox)
            listbox_fit_extent(text);
        intptr_t answer = control_message(listbox ? LB_INSERTSTRING : CB_INSERTSTRING,
                                          (WPARAM)position, (LPARAM)text);
        free(text);
        if (answer < 0) {
            shell_error("Error occurred inserting string");
            return 1;
        }
    }
    return 0;
}

int dlg_addtext(int count, char **operands, DialogHandle *dialog)
{
    if (count < 1)
        return dlg_usage();
    if (dlg_state.current_class == CLASS_INDEX_LISTVIEW && !listview_reachable(dialog))
        return 2;
    return list_insert_strings(operands, count, index_given() ? dlg_state.index_value + 1 : -1);
}

int dlg_inserttext(int count, char **operands, DialogHandle *dialog)
{
    if (count < 1)
        return dlg_usage();
    if (dlg_state.current_class == CLASS_INDEX_LISTVIEW && !listview_reachable(dialog))
        return 2;
    return list_insert_strings(operands, count, index_given() ? dlg_state.index_value : 0);
}

int dlg_replacerow(int count, char **operands, DialogHandle *dialog)
{
    int row = index_given() ? dlg_state.index_value : list_current_selection();
    if (row == -1) {
        shell_error("Replacerow requires either a -i option to indicate which row to operate on, "
                    "or a current selection");
        return 1;
    }
    if (dlg_state.current_class == CLASS_INDEX_LISTVIEW) {
        int rows = list_view_row_count((GuiWindow)dlg_state.current_control);
        if (row < 0 || row >= rows) {
            shell_error("Unable to replace row %d, listview control only contains %d rows", row,
                        rows);
            return 1;
        }
        return listview_reachable(dialog) ? listview_replace_row(row, operands, count) : 2;
    }
    bool combo = dlg_state.current_class == CLASS_INDEX_COMBOBOX;
    for (int k = 0; k < count; k++, row++) {
        intptr_t answer = control_message(combo ? CB_DELETESTRING : LB_DELETESTRING, (WPARAM)row, 0);
        if (answer >= 0)
            answer = control_message(combo ? CB_INSERTSTRING : LB_INSERTSTRING, (WPARAM)row,
                                     (LPARAM)operands[k]);
        if (answer < 0) {
            shell_error("Error occurred replacing list row %d", row);
            return 1;
        }
    }
    return 0;
}
