// The column sort of a dialog's list view, run on the dialog's thread when
// a column heading is clicked: ascending, by the bytes of the clicked
// column's texts, each click afresh.
//
// The list view hands the comparison the rows' parameters, not their
// places, and moves rows while it sorts, so a row's place read during the
// sort names another row.  The texts are therefore taken before the sort,
// and each row's parameter set to the index of its own text.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

struct ColumnTexts {
    char **texts;
    int count;
};

static int __stdcall compare_rows(intptr_t a, intptr_t b, intptr_t cookie)
{
    const ColumnTexts *c = (const ColumnTexts *)cookie;
    if (a < 0 || b < 0 || a >= c->count || b >= c->count)
        return 0;
    return strcmp(c->texts[a], c->texts[b]);
}

static void free_texts(ColumnTexts *c)
{
    for (int i = 0; i < c->count; i++)
        free(c->texts[i]);
    free(c->texts);
}

void listview_sort_rows(const ListViewSortOps *ops, int column)
{
    ColumnTexts c = {nullptr, ops->row_count(ops->context)};
    if (c.count <= 1 || !(c.texts = (char **)calloc((size_t)c.count, sizeof *c.texts)))
        return;
    for (int row = 0; row < c.count; row++) {
        if (!(c.texts[row] = ops->text_alloc(ops->context, row, column))) {
            free_texts(&c);
            return;
        }
    }
    for (int row = 0; row < c.count; row++)
        ops->set_param(ops->context, row, row);
    ops->sort(ops->context, compare_rows, (intptr_t)&c);
    free_texts(&c);
}

static int view_row_count(void *context)
{
    return list_view_row_count((GuiWindow)context);
}

static char *view_text_alloc(void *context, int row, int column)
{
    return listview_text_alloc((GuiWindow)context, row, column);
}

static void view_set_param(void *context, int row, intptr_t param)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = param;
    user32.SendMessageA((HWND)context, LVM_SETITEMA, 0, (LPARAM)&item);
}

static void view_sort(void *context, RowCompare compare, intptr_t cookie)
{
    user32.SendMessageA((HWND)context, LVM_SORTITEMS, (WPARAM)cookie, (LPARAM)compare);
}

void listview_sort_by_column(GuiWindow listview, int column)
{
    ListViewSortOps ops = {listview, view_row_count, view_text_alloc, view_set_param, view_sort};
    listview_sort_rows(&ops, column);
}
