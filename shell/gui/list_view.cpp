// The list views of the gvar pages: report columns, items with their data,
// texts supplied on demand.
#include "gvar.h"
#include <string.h>

static LRESULT send(HWND view, UINT message, WPARAM wp, LPARAM lp)
{
    return user32.SendMessageA(view, message, wp, lp);
}

void list_view_columns(HWND view, const ListColumn *columns, int count)
{
    for (int i = 0; i < count; i++) {
        LVCOLUMNA column;
        memset(&column, 0, sizeof column);
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].width;
        column.pszText = (char *)columns[i].title;
        column.iSubItem = i;
        send(view, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&column);
    }
}

void list_view_append(HWND view, const char *text, LPARAM data, int state_image)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = (int)send(view, LVM_GETITEMCOUNT, 0, 0);
    item.pszText = (char *)text;
    item.lParam = data;
    item.state = INDEXTOSTATEIMAGEMASK(state_image);
    item.stateMask = LVIS_STATEIMAGEMASK;
    int at = (int)send(view, LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (at < 0)
        return;
    // The second column's text (every view has two) is asked for when it
    // is drawn, so that it always shows the current value.
    item.iItem = at;
    item.iSubItem = 1;
    item.mask = LVIF_TEXT;
    item.pszText = LPSTR_TEXTCALLBACKA;
    send(view, LVM_SETITEMTEXTA, (WPARAM)at, (LPARAM)&item);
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
    *index = (int)send(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    return *index < 0 ? 0 : list_view_data(view, *index);
}

void list_view_focus_first(HWND view)
{
    if (send(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) >= 0 || send(view, LVM_GETITEMCOUNT, 0, 0) == 0)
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
