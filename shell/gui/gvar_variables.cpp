// The Variables page: the variables that have an element 0, by name with
// that element's value and a state image for read-only and exported;
// filters, sorting by either column, and Add, Remove and Edit.
#include "gvar.h"
#include <stdio.h>
#include <string.h>
#include <strings.h>

namespace {

enum { STATE_READONLY = 1, STATE_EXPORTED = 2, STATE_IMAGE_SIZE = 14 };

const HelpMapEntry help_map[] = {
    {IDC_VAR_LIST, 54}, {IDC_VAR_ADD, 26}, {IDC_VAR_REMOVE, 30}, {IDC_VAR_EDIT, 31},
    {IDC_VAR_EXPORTED, 22}, {IDC_VAR_READONLY, 23}, {IDC_VAR_ALL, 24}, {0, 0},
};

const ListColumn columns[] = {{"Name", 100}, {"Value", 230}};

typedef HIMAGELIST(WINAPI *ImageListCreateFn)(int, int, UINT, int, int);
typedef int(WINAPI *ImageListAddMaskedFn)(HIMAGELIST, HBITMAP, COLORREF);
typedef COLORREF(WINAPI *ImageListSetBkColorFn)(HIMAGELIST, COLORREF);

int state_image(const Variable *v)
{
    return ((v->flags & VF_READONLY) ? STATE_READONLY : 0) | ((v->flags & VF_EXPORT) ? STATE_EXPORTED : 0);
}

// State n shows image n - 1: read-only, exported, both.
void add_state_images(HWND view)
{
    auto create = (ImageListCreateFn)common_control_entry("ImageList_Create");
    auto add = (ImageListAddMaskedFn)common_control_entry("ImageList_AddMasked");
    auto background = (ImageListSetBkColorFn)common_control_entry("ImageList_SetBkColor");
    if (!create || !add || !background || !bind_gdi32())
        return;
    HIMAGELIST images = create(STATE_IMAGE_SIZE, STATE_IMAGE_SIZE, ILC_MASK | ILC_COLOR24, 3, 0);
    if (!images)
        return;
    static const int pictures[] = {IDB_STATE_READONLY, IDB_STATE_EXPORTED, IDB_STATE_BOTH};
    for (int id : pictures) {
        HBITMAP picture = user32.LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        if (picture) {
            add(images, picture, RGB(255, 255, 255));
            gdi32.DeleteObject(picture);
        }
    }
    background(images, CLR_NONE);
    user32.SendMessageA(view, LVM_SETIMAGELIST, LVSIL_STATE, (LPARAM)images);
}

bool wanted(const Variable *v, int filter)
{
    switch (filter) {
    case IDC_VAR_EXPORTED: return (v->flags & VF_EXPORT) != 0;
    case IDC_VAR_READONLY: return (v->flags & VF_READONLY) != 0;
    }
    return true;
}

int checked_filter(HWND page)
{
    if (is_checked(page, IDC_VAR_EXPORTED))
        return IDC_VAR_EXPORTED;
    if (is_checked(page, IDC_VAR_READONLY))
        return IDC_VAR_READONLY;
    return IDC_VAR_ALL;
}

void fill(HWND page, int filter)
{
    HWND view = user32.GetDlgItem(page, IDC_VAR_LIST);
    user32.SendMessageA(view, LVM_DELETEALLITEMS, 0, 0);
    for (Variable *bucket : variable_table)
        for (Variable *v = bucket; v; v = v->next)
            if (wanted(v, filter) && var_element(v, 0))
                list_view_append(view, v->name, (LPARAM)v, state_image(v));
}

const char *text_of(LPARAM data, int column)
{
    Variable *v = (Variable *)data;
    return !v ? "" : column == 0 ? v->name : var_text(v, 0);
}

int sort_column;

int CALLBACK compare(LPARAM a, LPARAM b, LPARAM)
{
    Variable *x = (Variable *)a, *y = (Variable *)b;
    if (sort_column == 0)
        return strcasecmp(x->name, y->name);
    // An integer's text lives in one static buffer, which the second
    // text would overwrite; it is short, so it is copied on the stack (the
    // list view's sort calls this: nothing here may fail or unwind).
    const char *first = var_text(x, 0);
    char number[64];
    if (x->flags & VF_INTEGER) {
        snprintf(number, sizeof number, "%s", first);
        first = number;
    }
    return strcasecmp(first, var_text(y, 0));
}

void remove_selected(HWND page)
{
    HWND view = user32.GetDlgItem(page, IDC_VAR_LIST);
    int index;
    Variable *v = (Variable *)list_view_selected(view, &index);
    if (v && guarded_assign(v, nullptr) == 0)
        user32.SendMessageA(view, LVM_DELETEITEM, (WPARAM)index, 0);
}

void edit_selected(HWND page)
{
    HWND view = user32.GetDlgItem(page, IDC_VAR_LIST);
    int index;
    Variable *v = (Variable *)list_view_selected(view, &index);
    if (!v)
        return;
    if (v->flags & VF_READONLY) {
        show_message(page, "Variable is readonly, you may not modify it.", "Readonly Environment Variable",
                     MB_ICONEXCLAMATION);
        return;
    }
    int before = v->flags & (VF_EXPORT | VF_READONLY);
    run_edit_sheet(page, v);
    if ((v->flags & (VF_EXPORT | VF_READONLY)) != before)
        fill(page, checked_filter(page));
    else
        user32.SendMessageA(view, LVM_REDRAWITEMS, (WPARAM)index, (LPARAM)index);
}

void command(HWND page, int id)
{
    switch (id) {
    case IDC_VAR_EXPORTED: case IDC_VAR_READONLY: case IDC_VAR_ALL:
        fill(page, id);
        break;
    case IDC_VAR_ADD:
        run_edit_sheet(page, nullptr);
        fill(page, checked_filter(page));
        break;
    case IDC_VAR_REMOVE: remove_selected(page); break;
    case IDC_VAR_EDIT: edit_selected(page); break;
    }
}

INT_PTR notify(HWND page, NMHDR *header)
{
    if (header->idFrom == IDC_VAR_LIST && !list_view_answer(header, text_of, compare, &sort_column) &&
        header->code == NM_DBLCLK)
        edit_selected(page);
    return page_answer(page, 0);
}

void init(HWND page)
{
    HWND view = user32.GetDlgItem(page, IDC_VAR_LIST);
    add_state_images(view);
    list_view_columns(view, columns, 2);
    fill(page, IDC_VAR_ALL);
    set_checked(page, IDC_VAR_ALL, true);
    user32.SendMessageA(user32.GetParent(page), PSM_CANCELTOCLOSE, 0, 0);
}

} // namespace

INT_PTR CALLBACK variables_page(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: init(page); return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED)
            command(page, LOWORD(wp));
        return TRUE;
    case WM_NOTIFY: return notify(page, (NMHDR *)lp);
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
