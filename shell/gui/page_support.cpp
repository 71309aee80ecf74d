// What the settings pages share: their answers to the sheet, the texts
// and check marks of their controls, and assignments that may be refused.
#include "gset.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>

void page_answer(GuiWindow page, intptr_t answer)
{
    user32.SetWindowLongA(page, DWLP_MSGRESULT, (LONG)answer);
}

char *dialog_item_text(GuiWindow dialog, int control)
{
    HWND item = user32.GetDlgItem(dialog, control);
    int length = item ? user32.GetWindowTextLengthA(item) : 0;
    if (length < 0)
        length = 0;
    char *text = (char *)malloc((size_t)length + 1);
    if (!text)
        return nullptr;
    text[0] = 0;
    if (length > 0)
        user32.GetDlgItemTextA(dialog, control, text, length + 1);
    return text;
}

int item_checked(GuiWindow dialog, int control)
{
    return user32.IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

void check_item(GuiWindow dialog, int control, int on)
{
    user32.CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED);
}

const char *variable_text(const char *name)
{
    Variable *v = var_find(name);
    const char *text = v ? var_text(v, 0) : var_unset_text;
    return text_is_unset(text) ? "" : text;
}

int page_evaluation(void (*operation)(void *), void *data, int quiet)
{
    int errors = error_count;
    int failed = guarded_evaluation(operation, data, quiet);
    error_count = errors;
    return failed;
}

struct Assignment {
    const char *name;
    const char *text;
};

static void assign(void *data)
{
    Assignment *a = (Assignment *)data;
    var_set_text(var_lookup(a->name, 0), 0, a->text);
}

int assign_if_changed(const char *name, const char *text)
{
    if (strcmp(variable_text(name), text) == 0)
        return 0;
    Assignment a = {name, text};
    return page_evaluation(assign, &a, 0);
}
