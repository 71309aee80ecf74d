// List views: the messages every dialog's views take, and the gvar pages'
// items with their data and texts supplied on demand.
#include "gvar.h"
#include <string.h>

static LRESULT send(HWND view, UINT message, WPARAM wp, LPARAM lp)
{
    return user32.SendMessageA(view, message, wp, lp);
}

int list_view_row_count(GuiWindow view)
{
    return (int)send(view, LVM_GETITEMCOUNT, 0, 0);
}

int list_view_selected_row(GuiWindow view)
{
    return (int)send(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

void list_view_insert_column(GuiWindow view, int at, int sub_item, const char *title, int width)
{
    LVCOLUMNA column;
    memset(&column, 0, sizeof column);
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = (char *)title;
    column.iSubItem = sub_item;
    send(view, LVM_INSERTCOLUMNA, (WPARAM)at, (LPARAM)&column);
}

bool list_view_set_text(GuiWindow view, int row, int column, const char *text)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.iSubItem = column;
    item.pszText = (char *)text;
    return send(view, LVM_SETITEMTEXTA, (WPARAM)row, (LPARAM)&item) != 0;
}

void list_view_columns(HWND view, const ListColumn *columns, int count)
{
    for (int i = 0; i < count; i++)
        list_view_insert_column(view, i, i, columns[i].title, columns[i].width);
}

void list_view_append(HWND view, const char *text, LPARAM data, int state_image)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = list_view_row_count(view);
    item.pszText = (char *)text;
    item.lParam = data;
    item.state = INDEXTOSTATEIMAGEMASK(state_image);
    item.stateMask = LVIS_STATEIMAGEMASK;
    int at = (int)send(view, LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (at < 0)
        return;
    // The second column's text (every view has two) is asked for when it
    // is drawn, so that it always shows the current value.
    list_view_set_text(view, at, 1, LPSTR_TEXTCALLBACKA);
}

LPARAM list_view_data(HWND view, int index)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (index < 0 || !send(view, LVM_GETITEMA, 0, (LPARAM)&item))
        return 0;
    return item.lParam;
}

LPARAM list_view_selected(HWND view, int *index)
{
    *index = list_view_selected_row(view);
    return *index < 0 ? 0 : list_view_data(view, *index);
}

void list_view_focus_first(HWND view)
{
    if (send(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) >= 0 || list_view_row_count(view) == 0)
        return;
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.state = LVIS_FOCUSED;
    item.stateMask = LVIS_FOCUSED;
    send(view, LVM_SETITEMSTATE, 0, (LPARAM)&item);
}

void list_view_supply(HWND view, NMLVDISPINFOA *request, const char *(*text_of)(LPARAM, int))
{
    LVITEMA &item = request->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    const char *text = text_of(list_view_data(view, item.iItem), item.iSubItem);
    // The control's room only bounds what is drawn; the value stays whole.
    size_t n = text ? strlen(text) : 0;
    if (n > (size_t)item.cchTextMax - 1)
        n = (size_t)item.cchTextMax - 1;
    memcpy(item.pszText, text ? text : "", n);
    item.pszText[n] = 0;
}

bool list_view_answer(NMHDR *header, const char *(*text_of)(LPARAM, int), PFNLVCOMPARE compare,
                      int *sort_column)
{
    HWND view = header->hwndFrom;
    switch (header->code) {
    case LVN_GETDISPINFOA: list_view_supply(view, (NMLVDISPINFOA *)header, text_of); return true;
    case LVN_COLUMNCLICK:
        *sort_column = ((NMLISTVIEW *)header)->iSubItem;
        send(view, LVM_SORTITEMS, 0, (LPARAM)compare);
        return true;
    case NM_SETFOCUS: list_view_focus_first(view); return true;
    }
    return false;
}
