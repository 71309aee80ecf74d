// The Aliases page: name and text of every alias, sorting by either
// column, and Add, Remove and Edit through the alias dialog.
#include "gvar.h"
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

const HelpMapEntry help_map[] = {
    {IDC_ALIAS_ADD, 33}, {IDC_ALIAS_EDIT, 35}, {IDC_ALIAS_REMOVE, 34}, {IDC_ALIAS_LIST, 32}, {0, 0},
};
const HelpMapEntry dialog_help_map[] = {{IDC_ALIAS_NAME, 50}, {IDC_ALIAS_VALUE, 51}, {0, 0}};
const ListColumn columns[] = {{"Name", 100}, {"Alias", 250}};
const char add_caption[] = "Add Alias";

HWND filling;   // the view name_walk fills

void add_alias(NameEntry *e)
{
    list_view_append(filling, e->name, (LPARAM)e, 0);
}

void fill(HWND page)
{
    filling = user32.GetDlgItem(page, IDC_ALIAS_LIST);
    user32.SendMessageA(filling, LVM_DELETEALLITEMS, 0, 0);
    name_walk(NAME_ALIAS, 0, add_alias);
}

const char *text_of(LPARAM data, int column)
{
    NameEntry *e = (NameEntry *)data;
    if (!e)
        return "";
    return column == 0 ? e->name : e->value ? (const char *)e->value : "";
}

int sort_column;

int CALLBACK compare(LPARAM a, LPARAM b, LPARAM)
{
    return strcasecmp(text_of(a, sort_column), text_of(b, sort_column));
}

void command(HWND page, int id)
{
    HWND view = user32.GetDlgItem(page, IDC_ALIAS_LIST);
    int index;
    NameEntry *e = (NameEntry *)list_view_selected(view, &index);
    switch (id) {
    case IDC_ALIAS_ADD:
        alias_dialog(page, nullptr);
        fill(page);
        break;
    case IDC_ALIAS_REMOVE:
        if (e) {
            name_delete(e);
            user32.SendMessageA(view, LVM_DELETEITEM, (WPARAM)index, 0);
        }
        break;
    case IDC_ALIAS_EDIT:
        if (e && alias_dialog(page, e))
            user32.SendMessageA(view, LVM_REDRAWITEMS, (WPARAM)index, (LPARAM)index);
        break;
    }
}

INT_PTR notify(HWND page, NMHDR *header)
{
    if (header->idFrom == IDC_ALIAS_LIST && !list_view_answer(header, text_of, compare, &sort_column) &&
        header->code == NM_DBLCLK)
        command(page, IDC_ALIAS_EDIT);
    return page_answer(page, 0);
}

struct Definition {
    const char *name;
    const char *text;
    int flags;
};

void define(void *data)
{
    const Definition *d = (const Definition *)data;
    alias_define(d->name, d->text, d->flags);
}

// The alias made or changed; false when there was no memory for it (the
// guard has said so).
bool guarded_define(const char *name, const char *text, int flags)
{
    Definition d = {name, text, flags};
    return guarded_evaluation(define, &d, 0) == 0;
}

// OK: a new alias needs a name that the alias command would take and that
// no alias has yet.  False keeps the dialog open.
bool store(HWND dialog, NameEntry *entry)
{
    char *name = entry ? nullptr : dialog_item_text(dialog, IDC_ALIAS_NAME);
    char *value = dialog_item_text(dialog, IDC_ALIAS_VALUE);
    bool ok = true;
    if ((!entry && !name) || !value) {
        report_no_memory();
        ok = false;
    } else if (name && !alias_name_ok(name)) {
        show_message(dialog, "Invalid alias name", add_caption, MB_ICONEXCLAMATION);
        ok = false;
    } else if (name && name_lookup(name, NAME_ALIAS)) {
        show_message(dialog, "Alias already exists", add_caption, MB_ICONEXCLAMATION);
        ok = false;
    }
    if (ok)
        ok = guarded_define(entry ? entry->name : name, value, entry ? entry->flags : 0);
    free(value);
    free(name);
    return ok;
}

INT_PTR CALLBACK alias_procedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    static NameEntry *entry;
    switch (message) {
    case WM_INITDIALOG:
        entry = (NameEntry *)lp;
        if (entry) {
            user32.SetDlgItemTextA(dialog, IDC_ALIAS_NAME, entry->name);
            set_read_only(dialog, IDC_ALIAS_NAME, true);
            user32.SetDlgItemTextA(dialog, IDC_ALIAS_VALUE, entry->value ? (const char *)entry->value : "");
        } else {
            user32.SetWindowTextA(dialog, add_caption);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && store(dialog, entry))
            user32.EndDialog(dialog, IDOK);
        else if (LOWORD(wp) == IDCANCEL)
            user32.EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_CLOSE: user32.EndDialog(dialog, IDCANCEL); return TRUE;
    case WM_HELP: context_help((const void *)lp, dialog_help_map); return TRUE;
    }
    return FALSE;
}

} // namespace

bool alias_dialog(HWND owner, NameEntry *entry)
{
    return user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GVAR_ALIAS), owner,
                                  alias_procedure, (LPARAM)entry) == IDOK;
}

INT_PTR CALLBACK aliases_page(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG:
        list_view_columns(user32.GetDlgItem(page, IDC_ALIAS_LIST), columns, 2);
        fill(page);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED)
            command(page, LOWORD(wp));
        return TRUE;
    case WM_NOTIFY: return notify(page, (NMHDR *)lp);
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
