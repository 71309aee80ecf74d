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

static int CALLBACK compare_rows(LPARAM a, LPARAM b, LPARAM context)
{
    const ColumnTexts *c = (const ColumnTexts *)context;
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

void listview_sort_by_column(GuiWindow listview, int column)
{
    HWND view = (HWND)listview;
    ColumnTexts c = {nullptr, listview_row_count(listview)};
    if (c.count <= 1 || !(c.texts = (char **)calloc((size_t)c.count, sizeof *c.texts)))
        return;
    for (int row = 0; row < c.count; row++) {
        c.texts[row] = listview_text_alloc(listview, row, column);
        if (!c.texts[row]) {
            free_texts(&c);
            return;
        }
        LVITEMA item;
        memset(&item, 0, sizeof item);
        item.mask = LVIF_PARAM;
        item.iItem = row;
        item.lParam = row;
        user32.SendMessageA(view, LVM_SETITEMA, 0, (LPARAM)&item);
    }
    user32.SendMessageA(view, LVM_SORTITEMS, (WPARAM)&c, (LPARAM)compare_rows);
    free_texts(&c);
}
