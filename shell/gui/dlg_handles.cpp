// dlg load, close, busy and debug: a record's way from free to loaded and
// back, on the shell's main thread.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/fd.h>

enum { LOAD_REFUSED = 3, BUSY_RELEASE_MAX = 0x7FFFFFFF };

static DialogHandle *free_record(void)
{
    for (DialogHandle &d : dialog_table)
        if (d.use_count == 0)
            return &d;
    return nullptr;
}

static void close_handle(void **handle)
{
    if (*handle)
        CloseHandle(*handle);
    *handle = nullptr;
}

static bool take_parent(DialogHandle *dialog)
{
    if (!dlg_state.option_given['m'])
        return true;
    const char *text = dlg_state.option_value['m'];
    long parent = atol(text);
    if (parent < 0 || parent >= DIALOG_HANDLES || dialog_table[parent].use_count == 0) {
        shell_error("Unable to find parent dialog handle %d", (int)parent);
        return false;
    }
    if (dialog_table[parent].modal_child >= 0) {
        shell_error("Unable to make dialog modal with respect to dialog %s since\n"
                    "that dialog already has a modal child %d.",
                    text, dialog_table[parent].modal_child);
        return false;
    }
    dialog->parent = (int32_t)parent;
    return true;
}

static bool make_events(DialogHandle *dialog)
{
    dialog->ready_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    dialog->events_pending = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A release left over when a busy dialog ended before it took it must
    // not reach the next dialog of the record: each dialog has its own.
    dialog->busy_release = CreateSemaphoreA(nullptr, 0, BUSY_RELEASE_MAX, nullptr);
    if (dialog->ready_event && dialog->events_pending && dialog->busy_release)
        return true;
    shell_error("couldn't create event!");
    close_handle(&dialog->ready_event);
    close_handle(&dialog->events_pending);
    close_handle(&dialog->busy_release);
    return false;
}

// Waits for the dialog to come up, or for its thread to end without it.
static bool dialog_started(DialogHandle *dialog)
{
    HANDLE both[2] = {dialog->ready_event, dialog->thread};
    WaitForMultipleObjects(2, both, FALSE, INFINITE);
    close_handle(&dialog->ready_event);
    if (dialog->ready)
        return true;
    WaitForSingleObject(dialog->thread, INFINITE);
    close_handle(&dialog->events_pending);
    close_handle(&dialog->busy_release);
    close_handle(&dialog->thread);
    return false;
}

int dlg_load(int, char **operands, DialogHandle *)
{
    if (!bind_user32()) {
        shell_error("!Unable to create dialog handler thread.");
        return LOAD_REFUSED;
    }
    dialog_install_ctrl_handler();
    DialogHandle *dialog = free_record();
    if (!dialog) {
        shell_error("No more dialog handles available; limit %d.  Check for unclosed dialogs.",
                    DIALOG_HANDLES);
        return LOAD_REFUSED;
    }
    dialog->rules = nullptr;
    dialog->flags = 0;
    dialog->picture_count = 0;
    dialog->parent = dialog->modal_child = -1;
    dialog->window = nullptr;
    if (!take_parent(dialog))
        return LOAD_REFUSED;
    if (!dialog_source_load(operands[0], operands[1], dialog, true))
        return 1;
    if (!make_events(dialog)) {
        dialog_source_release(dialog);
        return LOAD_REFUSED;
    }
    dialog->ready = 0;
    bool place = dlg_state.option_given['x'] && dlg_state.option_given['y'];
    dialog->x = place ? (int32_t)atol(dlg_state.option_value['x']) : 0;
    dialog->y = place ? (int32_t)atol(dlg_state.option_value['y']) : 0;
    dialog->owner_process = GetCurrentProcessId();
    dialog->class_name[0] = 0;
    // Taken before the dialog can take the foreground itself.
    dialog->previous_foreground = user32.GetForegroundWindow();
    dialog->thread = CreateThread(nullptr, 0, dialog_thread, dialog, 0, nullptr);
    if (!dialog->thread) {
        errno_from_win32();
        shell_error("!Unable to create dialog handler thread.");
        close_handle(&dialog->ready_event);
        close_handle(&dialog->events_pending);
        close_handle(&dialog->busy_release);
        dialog_source_release(dialog);
        return LOAD_REFUSED;
    }
    if (!dialog_started(dialog))
        return LOAD_REFUSED;
    // The dialog thread runs on and may be queueing a line right now.
    dialog_queue_lock(dialog);
    dialog->buffer_used = 0;
    ResetEvent(dialog->events_pending);
    dialog_queue_unlock(dialog);
    dialog->use_count++;
    int number = dialog_number(dialog);
    if (dialog->parent >= 0)
        dialog_table[dialog->parent].modal_child = number;
    remembered_dialog = number;
    if (dlg_state.option_given['r']) {
        char digit[2] = {(char)('0' + number), 0};
        dlg_set_result(dlg_state.option_value['r'], digit);
    }
    return 0;
}

// Lets a busy dialog run again; busy is a state, so releasing twice in a
// row never happens.
static void dialog_unbusy(DialogHandle *dialog)
{
    if (!(dialog->flags & DIALOG_BUSY))
        return;
    dialog->flags &= ~DIALOG_BUSY;
    ReleaseSemaphore(dialog->busy_release, 1, nullptr);
}

int dlg_close(int, char **, DialogHandle *dialog)
{
    int number = dialog_number(dialog);
    if (!dialog_owned_here(dialog)) {
        shell_error("Dialog %d: This dialog was created by the shell with process ID %x.  You "
                    "must close the dialog in the same shell, not a sub-shell.",
                    number, (unsigned)dialog->owner_process);
        return 1;
    }
    if (dialog->modal_child >= 0) {
        shell_error("Unable to close dialog %d. Dialog %d is running and is modal with respect to "
                    "this dialog.",
                    number, dialog->modal_child);
        return 2;
    }
    dialog_unbusy(dialog);
    user32.SendMessageA(dialog->window, DLG_MSG_END, 0, 0);
    if (WaitForSingleObject(dialog->thread, INFINITE) == WAIT_FAILED) {
        errno_from_win32();
        shell_error("!Waiting for dialog thread %x failed", (unsigned)(uintptr_t)dialog->thread);
    }
    dialog_queue_lock(dialog);
    close_handle(&dialog->events_pending);
    dialog->buffer_used = 0;
    dialog_queue_unlock(dialog);
    close_handle(&dialog->thread);
    close_handle(&dialog->busy_release);
    dialog->use_count = 0;
    dialog->window = nullptr;
    free(dialog->rules);
    dialog->rules = nullptr;
    if (dialog->parent >= 0) {
        dialog_table[dialog->parent].modal_child = -1;
        remembered_dialog = dialog->parent;
    } else {
        remembered_dialog = -1;
    }
    return 0;
}

// The busy state and its semaphore live in the process that loaded the
// dialog; a forked shell's copy of them means nothing to the dialog.
int dlg_busy(int, char **operands, DialogHandle *dialog)
{
    if (!dialog_pointer_allowed(dialog, "busy"))
        return 1;
    if (atol(operands[0]) == 0) {
        dialog_unbusy(dialog);
        return 0;
    }
    if (dialog->flags & DIALOG_BUSY)
        return 0;
    dialog->flags |= DIALOG_BUSY;
    user32.PostMessageA(dialog->window, DLG_MSG_BUSY, 0, 0);
    return 0;
}

static void debug_rules(const LayoutRule *rules)
{
    printf("\tLayout Rules:\n");
    for (const LayoutRule *r = rules; r->action != LAYOUT_END; r++)
        printf("\t\t%d, {%d,%d,%d}, {%d,%d,%d}, %d\n", r->action, r->ActOn.kind,
               r->ActOn.idcFirst, r->ActOn.idcLast, r->RelTo.kind, r->RelTo.idcFirst,
               r->RelTo.idcLast, r->offset);
}

static void debug_record(DialogHandle *d)
{
    printf("Dialog Handle %d:\n", dialog_number(d));
    printf("\tModule Handle:\t\t%x\n", (unsigned)(uintptr_t)d->module);
    printf("\tResource:\t\t%s\n", resource_id_text(d->resource));
    printf("\tHandling Thread:\t%x\n", (unsigned)(uintptr_t)d->thread);
    printf("\tDialog Handle:\t\t%x\n", (unsigned)(uintptr_t)d->window);
    printf("\tLocation:\t\t%x, %x\n", (unsigned)d->x, (unsigned)d->y);
    printf("\tOwning Shell PID:\t%x\n", (unsigned)d->owner_process);
    printf("\tEvent Handle:\t\t%x\n", (unsigned)(uintptr_t)d->events_pending);
    printf("\tParent Handle:\t\t%d\n", d->parent);
    printf("\tChild Handle:\t\t%d\n", d->modal_child);
    printf("\tIcon Handle:\t\t%x\n", (unsigned)(uintptr_t)d->icon);
    printf("\tFlags:\t\t\t%x\n", (unsigned)d->flags);
    if (d->class_name[0])
        printf("\tClass Name:\t\t%s\n", d->class_name);
    if (d->picture_count)
        printf("\tGraphic Items:\t\t%d\n", d->picture_count);
    if (d->rules)
        debug_rules(d->rules);
    dialog_queue_lock(d);
    if (d->buffer_used) {
        printf("\tEvents:\n");
        for (int32_t at = 0; at < d->buffer_used; at += (int32_t)strlen(d->event_buffer + at) + 1)
            printf("\t\t%s\n", d->event_buffer + at);
    }
    dialog_queue_unlock(d);
    printf("\n");
}

int dlg_debug(int, char **, DialogHandle *)
{
    for (DialogHandle &d : dialog_table)
        if (d.use_count != 0)
            debug_record(&d);
    return 0;
}
