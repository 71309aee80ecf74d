// Which process a dialog belongs to: pointers in its controls' messages
// only mean something there.
#include "gui/dlg.h"

#include <windows.h>

bool dialog_owned_here(const DialogHandle *dialog)
{
    return dialog->owner_process == GetCurrentProcessId();
}

bool dialog_pointer_allowed(const DialogHandle *dialog, const char *keyword)
{
    if (dialog_owned_here(dialog))
        return true;
    shell_error("dlg %s may not be run from a subshell or pipeline", keyword);
    return false;
}
