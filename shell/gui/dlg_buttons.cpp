// dlg isbuttonchecked and checkbutton: the check state of the buttons
// that have one.
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"
#include "gui/template_styles.h"

#include <stdlib.h>

// Check boxes, radio buttons and the three-state kinds, manual or automatic.
static bool button_has_states(void)
{
    unsigned type = (unsigned)user32.GetWindowLongA((HWND)dlg_state.current_control, GWL_STYLE) &
                    BS_TYPEMASK;
    if ((type >= BS_CHECKBOX && type <= BS_AUTO3STATE) || type == BS_AUTORADIOBUTTON)
        return true;
    shell_error("Control %d: Unable to operate on a button of type \"%s\"; this button does not "
                "have states.",
                (int)dlg_state.current_control_id, button_type_names[type]);
    return false;
}

int dlg_isbuttonchecked(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    if (!button_has_states())
        return 1;
    return dlg_set_result_number(operands[0], (long)control_message(BM_GETCHECK, 0, 0));
}

int dlg_checkbutton(int count, char **operands, DialogHandle *)
{
    if (count != 1)
        return dlg_usage();
    if (!button_has_states())
        return 1;
    control_message(BM_SETCHECK, (WPARAM)atol(operands[0]), 0);
    return 0;
}
