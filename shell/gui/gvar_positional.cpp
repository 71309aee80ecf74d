// The Positional Parameters page: one row per element of "@" but $0, its
// number and its value.
#include "gvar.h"

namespace {

const HelpMapEntry help_map[] = {{IDC_POSITIONAL_LIST, 59}, {0, 0}};
const ListColumn columns[] = {{"#", 50}, {"Value", 300}};

const char *text_of(LPARAM data, int column)
{
    return column == 0 ? int_to_text((int32_t)data, 10) : var_text(positional_var, (int32_t)data);
}

void init(HWND page)
{
    HWND view = user32.GetDlgItem(page, IDC_POSITIONAL_LIST);
    list_view_columns(view, columns, 2);
    for (VariableElement *e = positional_var ? positional_var->elements : nullptr; e; e = e->next)
        if (e->index != 0)
            list_view_append(view, int_to_text(e->index, 10), (LPARAM)e->index, 0);
}

} // namespace

INT_PTR CALLBACK positional_page(HWND page, UINT message, WPARAM, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: init(page); return TRUE;
    case WM_NOTIFY: {
        NMHDR *header = (NMHDR *)lp;
        if (header->idFrom == IDC_POSITIONAL_LIST && header->code == LVN_GETDISPINFOA)
            list_view_supply(header->hwndFrom, (NMLVDISPINFOA *)header, text_of);
        return page_answer(page, 0);
    }
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
