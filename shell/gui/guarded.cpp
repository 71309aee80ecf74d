// Shell code called from a dialog procedure: an error in it unwinds the
// shell's context chain, which must stop at the dialog instead of leaving
// the window's message handling half done.  The guard is a jump context;
// control_state is held at "abort" meanwhile, so that an unwind does not
// take the error for the end of the script.
#include "gui.h"

int guarded_evaluation(void (*operation)(void *), void *data, int quiet)
{
    int saved_control = control_state;
    control_state = CONTROL_ABORT;
    ExecContext guard;
    context_push(&guard, CTX_JUMP);
    if (quiet)
        set_gui_errors(0);
    unwind_guard_depth++;
    volatile int failed = setjmp(guard.view.jump);
    if (!failed)
        operation(data);
    unwind_guard_depth--;
    if (quiet)
        set_gui_errors(1);
    if (!failed) {
        guard.flags = 0;
        context_pop(&guard);
    }
    control_state = saved_control;
    return failed;
}
