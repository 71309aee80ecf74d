// dlg gettext: the text of the dialog, a control, or a row of a list.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <stdlib.h>

static int list_row_result(const char *result, bool combo)
{
    int row = dlg_state.index_value;
    bool missing;
    char *text = list_row_text(dlg_state.current_control, row, combo, &missing);
    if (!text) {
        if (missing)
            shell_error("Unable to get text for index %d; index probably out of range.", row);
        else
            shell_error("!memory allocation");
        return 1;
    }
    int status = dlg_set_result(result, text);
    free(text);
    return status;
}

static int window_text(GuiWindow window, const char *result)
{
    char text[CONTROL_TEXT_ROOM] = "";
    user32.SendMessageA((HWND)window, WM_GETTEXT, sizeof text, (LPARAM)text);
    text[sizeof text - 1] = 0;
    return dlg_set_result(result, text);
}

int dlg_gettext(int count, char **operands, DialogHandle *dialog)
{
    if (count < 1)
        return dlg_usage();
    bool on_control = dlg_state.option_given['c'] != 0;
    int kind = on_control ? dlg_state.current_class : CLASS_INDEX_BUTTON;
    if (kind == CLASS_INDEX_LISTVIEW) {
        if (!index_given()) {
            shell_error("-i option is required when calling gettext for a listview");
            return 2;
        }
        return listview_reachable(dialog) ? listview_get_texts(dlg_state.index_value, operands, count)
                                          : 2;
    }
    if (count != 1)
        return dlg_usage();
    if (kind == CLASS_INDEX_LISTBOX && !index_given()) {
        shell_error("You must specify an index to retrieve text for a listbox");
        return 2;
    }
    if ((kind == CLASS_INDEX_LISTBOX || kind == CLASS_INDEX_COMBOBOX) && index_given())
        return list_row_result(operands[0], kind == CLASS_INDEX_COMBOBOX);
    return window_text(on_control ? dlg_state.current_control : dialog->window, operands[0]);
}
