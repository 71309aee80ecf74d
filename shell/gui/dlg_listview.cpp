// The list-view side of the row commands, and dlg columns.  Every message
// here that carries a pointer is only sent from the dialog's own process.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

// Beyond any real column count: the column goes to the end.
enum { COLUMN_AT_END = 10240 };
enum { CELL_ROOM_START = 256, CELL_ROOM_MAX = 1 << 20 };

static LRESULT view_message(GuiWindow view, unsigned message, WPARAM wparam, LPARAM lparam)
{
    return user32.SendMessageA((HWND)view, message, wparam, lparam);
}

bool listview_reachable(const DialogHandle *dialog)
{
    if (dialog_owned_here(dialog))
        return true;
    shell_error("Unable to access ListView control from sub-shell");
    return false;
}

char *listview_text_alloc(GuiWindow view, int row, int column)
{
    if (row < 0 || row >= list_view_row_count(view))
        return nullptr;
    // The answer is the count copied; a full buffer may hold a cut text.
    for (int room = CELL_ROOM_START; room <= CELL_ROOM_MAX; room *= 2) {
        char *text = (char *)malloc((size_t)room);
        if (!text)
            return nullptr;
        LVITEMA item;
        memset(&item, 0, sizeof item);
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = room;
        text[0] = 0;
        int copied = (int)view_message(view, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
        text[room - 1] = 0;
        if (copied < room - 1 || room == CELL_ROOM_MAX)
            return text;
        free(text);
    }
    return nullptr;
}

// The strings of one command make one row: the first its item, string k
// the text of column k.
int listview_insert_strings(char **strings, int count, int position)
{
    GuiWindow view = dlg_state.current_control;
    if (position == -1)
        position = list_view_row_count(view);
    char *text = blanked_copy(strings[0]);
    if (!text)
        return 1;
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT;
    item.iItem = position;
    item.pszText = text;
    int row = (int)view_message(view, LVM_INSERTITEMA, 0, (LPARAM)&item);
    free(text);
    if (row < 0) {
        shell_error("Error occurred inserting item in listview control");
        return 1;
    }
    for (int k = 1; k < count; k++) {
        if (!(text = blanked_copy(strings[k])))
            return 1;
        list_view_set_text(view, row, k, text);
        free(text);
    }
    return 0;
}

static bool set_selected(GuiWindow view, int row, bool selected)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    return view_message(view, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item) != 0;
}

int listview_select_row(int row)
{
    GuiWindow view = dlg_state.current_control;
    if (row == -1) {
        int selected = list_view_selected_row(view);
        if (selected >= 0)
            set_selected(view, selected, false);
        return 0;
    }
    // LVM_SETITEMSTATE takes -1 as every row; a row past the end is refused.
    if (row < 0 || row >= list_view_row_count(view) || !set_selected(view, row, true)) {
        shell_error("Failed to set current selected item in list to item %d", row);
        return 1;
    }
    return 0;
}

int listview_replace_row(int row, char **strings, int count)
{
    int status = 0;
    for (int k = 0; k < count; k++) {
        if (!list_view_set_text(dlg_state.current_control, row, k, strings[k])) {
            shell_error("Failed to replace text on row %d, column %d", row, k);
            status = 1;
        }
    }
    return status;
}

int listview_get_texts(int row, char **results, int count)
{
    GuiWindow view = dlg_state.current_control;
    if (row < 0 || row >= list_view_row_count(view))
        return 1;
    int status = 0;
    for (int k = 0; k < count; k++) {
        char *text = listview_text_alloc(view, row, k);
        if (!text) {
            shell_error("!memory allocation");
            return 1;
        }
        status |= dlg_set_result(results[k], text);
        free(text);
    }
    return status;
}

// Asked of the columns themselves: a view out of report style has no header.
static int column_count(GuiWindow view)
{
    LVCOLUMNA column;
    memset(&column, 0, sizeof column);
    column.mask = LVCF_WIDTH;
    int count = 0;
    while (view_message(view, LVM_GETCOLUMNA, (WPARAM)count, (LPARAM)&column))
        count++;
    return count;
}

// The k-th column shows sub-item k, which is where the row commands put
// the k-th string.
int dlg_columns(int count, char **operands, DialogHandle *dialog)
{
    if (count < 2)
        return dlg_usage();
    if (!listview_reachable(dialog))
        return 2;
    GuiWindow view = dlg_state.current_control;
    if (dlg_state.option_given['n'])
        while (view_message(view, LVM_DELETECOLUMN, 0, 0))
            ;
    for (int k = 0; k + 1 < count; k += 2) {
        list_view_insert_column(view, COLUMN_AT_END, column_count(view), operands[k],
                                (int)atol(operands[k + 1]));
    }
    return 0;
}
