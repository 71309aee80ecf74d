// The edit sheet's Edit Value page: the name (given, or typed for a new
// variable and checked when the page is left) and the value, read back
// whole and stored only when it changed.
#include "gvar.h"
#include <stdlib.h>
#include <string.h>

namespace {

const HelpMapEntry help_map[] = {{IDC_VALUE_NAME, 55}, {IDC_VALUE_TEXT, 28}, {0, 0}};
const char name_caption[] = "Variable Name";

struct NewName {
    const char *name;
    Variable *variable;
};

void make_variable(void *data)
{
    NewName *n = (NewName *)data;
    int32_t index;
    int kind;
    n->variable = resolve_parameter(n->name, RP_IDENTIFIER, 0, &index, &kind);
}

// The variable a new name makes, or null with the page kept (the user was
// told why).
Variable *take_name(HWND page, const char *name)
{
    if (!*name) {
        show_message(page, "Please fill in the variable name", name_caption, MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (strchr(name, '[')) {
        show_message(page, "You may not set array variables.", name_caption, MB_ICONEXCLAMATION);
        return nullptr;
    }
    Variable *old = var_find(name);
    if (old && var_element(old, 0) &&
        user32.MessageBoxA(page, "Variable already exists.  Do you want to overwrite?", name_caption,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return nullptr;
    // Only an identifier (no "[" is left by now) goes on to the store,
    // which would expand "$" in a name and take "?" or "1" for special
    // parameters.
    if (!environment_name_ok(name, strlen(name))) {
        show_message(page, "Invalid variable name", name_caption, MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Making the variable may run short of memory: the guard reports it.
    NewName made = {name, nullptr};
    if (guarded_evaluation(make_variable, &made, 0))
        return nullptr;
    if (!made.variable)
        show_message(page, "Invalid variable name", name_caption, MB_ICONEXCLAMATION);
    return made.variable;
}

INT_PTR leave(HWND page)
{
    if (edit_sheet_variable)
        return page_answer(page, FALSE);
    char *name = dialog_item_text(page, IDC_VALUE_NAME);
    if (!name) {
        report_no_memory();
        return page_answer(page, TRUE);
    }
    Variable *v = take_name(page, name);
    free(name);
    if (!v)
        return page_answer(page, TRUE);
    edit_sheet_variable = v;
    set_read_only(page, IDC_VALUE_NAME, true);
    user32.SendMessageA(user32.GetParent(page), PSM_CANCELTOCLOSE, 0, 0);
    return page_answer(page, FALSE);
}

INT_PTR apply(HWND page)
{
    Variable *v = edit_sheet_variable;
    if (!v)
        return page_answer(page, PSNRET_NOERROR);
    char *text = dialog_item_text(page, IDC_VALUE_TEXT);
    if (!text) {
        report_no_memory();
        return page_answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    }
    const char *old = var_text(v, 0);
    int failed = 0;
    if (text_is_unset(old) || strcmp(old, text) != 0)
        failed = guarded_assign(v, text);
    free(text);
    return page_answer(page, failed ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
}

void init(HWND page, Variable *v)
{
    if (!v)
        return;
    user32.SetDlgItemTextA(page, IDC_VALUE_NAME, v->name);
    user32.SetDlgItemTextA(page, IDC_VALUE_TEXT, var_text(v, 0));
    set_read_only(page, IDC_VALUE_NAME, true);
}

} // namespace

INT_PTR CALLBACK edit_value_page(HWND page, UINT message, WPARAM, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: init(page, (Variable *)((PROPSHEETPAGEA *)lp)->lParam); return TRUE;
    case WM_NOTIFY:
        switch (((NMHDR *)lp)->code) {
        case PSN_KILLACTIVE: return leave(page);
        case PSN_APPLY: return apply(page);
        }
        return page_answer(page, 0);
    case WM_HELP: context_help((const void *)lp, help_map); return TRUE;
    }
    return FALSE;
}
