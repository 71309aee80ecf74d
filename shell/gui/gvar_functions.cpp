// The Functions page: the names of the shell's functions, Remove, and
// View, which shows a definition's text as the history file keeps it.
#include "gvar.h"
#include "dialog_text.h"
#include <stdlib.h>

namespace {

const HelpMapEntry help_map[] = {
    {IDC_FUNCTION_LIST, 40}, {IDC_FUNCTION_ADD, 0}, {IDC_FUNCTION_REMOVE, 41}, {IDC_FUNCTION_VIEW, 42},
    {0, 0},
};

HWND filling;   // the list name_walk fills

void add_name(NameEntry *e)
{
    LRESULT at = user32.SendMessageA(filling, LB_ADDSTRING, 0, (LPARAM)e->name);
    if (at >= 0)
        user32.SendMessageA(filling, LB_SETITEMDATA, (WPARAM)at, (LPARAM)e);
}

void fill(HWND page)
{
    filling = user32.GetDlgItem(page, IDC_FUNCTION_LIST);
    user32.SendMessageA(filling, LB_RESETCONTENT, 0, 0);
    name_walk(NAME_FUNCTION, 0, add_name);
}

NameEntry *selected(HWND page, int *index)
{
    HWND list = user32.GetDlgItem(page, IDC_FUNCTION_LIST);
    *index = (int)user32.SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (*index < 0)
        return nullptr;
    LRESULT data = user32.SendMessageA(list, LB_GETITEMDATA, (WPARAM)*index, 0);
    return data == LB_ERR ? nullptr : (NameEntry *)data;
}

void command(HWND page, int id, int code)
{
    int index;
    NameEntry *e;
    switch (id) {
    case IDC_FUNCTION_REMOVE:
        if (code == BN_CLICKED && (e = selected(page, &index))) {
            name_delete(e);
            user32.SendDlgItemMessageA(page, IDC_FUNCTION_LIST, LB_DELETESTRING, (WPARAM)index, 0);
        }
        break;
    case IDC_FUNCTION_VIEW:
        if (code == BN_CLICKED && (e = selected(page, &index)))
            function_dialog(page, e);
        break;
    case IDC_FUNCTION_LIST:
        if (code == LBN_DBLCLK && (e = selected(page, &index)))
            function_dialog(page, e);
        break;
    case IDC_FUNCTION_ADD:
        if (code == BN_CLICKED) {
            function_dialog(page, nullptr);
            fill(page);
        }
        break;
    }
}

// The definition's text from the history file, with the line ends of an
// edit control; null when the definition left no text there.
char *definition_text(NameEntry *e)
{
    FunctionBody *body = (FunctionBody *)e->value;
    if (!body || (e->flags & NAMEF_UNDEFINED) || body->text_start < 0)
        return nullptr;
    char *text = function_text_load(body->text_start, body->text_end);
    char *shown = text ? text_with_crlf(text) : nullptr;
    free(text);
    return shown;
}

INT_PTR CALLBACK function_procedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: {
        NameEntry *e = (NameEntry *)lp;
        if (!e) {
            user32.SetWindowTextA(dialog, "Add Function");
            return TRUE;
        }
        char *text = definition_text(e);
        if (!text) {
            show_message(dialog, "Cannot view/edit this function.", "Edit Function", MB_ICONEXCLAMATION);
            user32.EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        user32.SetDlgItemTextA(dialog, IDC_FUNCTION_NAME, e->name);
        set_read_only(dialog, IDC_FUNCTION_NAME, true);
        user32.SetDlgItemTextA(dialog, IDC_FUNCTION_TEXT, text);
        free(text);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            user32.EndDialog(dialog, LOWORD(wp));
        return TRUE;
    case WM_CLOSE: user32.EndDialog(dialog, IDCANCEL); return TRUE;
    }
    return FALSE;
}

} // namespace

void function_dialog(HWND owner, NameEntry *entry)
{
    user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GVAR_FUNCTION), owner,
                           function_procedure, (LPARAM)entry);
}

INT_PTR CALLBACK functions_page(HWND page, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: fill(page); return TRUE;
    case WM_COMMAND: command(page, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_NOTIFY: return page_answer(page, 0);
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
