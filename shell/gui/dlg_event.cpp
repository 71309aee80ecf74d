// dlg event: waits for the next event line of a dialog, a timeout, output
// of the co-process or the end of a child, and hands the result to two
// shell variables.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <rt/fd.h>
#include <rt/proc.h>

enum { POLL_MS = 100, EVENT_LINE_ROOM = 80 };

enum WakeUp { WAKE_EVENT, WAKE_TIMEOUT, WAKE_CHILD, WAKE_COPROCESS };

// The handles waited on: events_pending first, then the live children.
struct WaitSet {
    void **handles;
    void *own[1];
    int count;
};

static void wait_set_make(WaitSet *set, DialogHandle *dialog, bool children, int *reaped)
{
    int count = 1;
    *reaped = 0;
    set->handles = children ? live_child_handles(1, &count, reaped) : nullptr;
    if (!set->handles) {
        set->handles = set->own;
        count = 1;
    }
    set->handles[0] = dialog->events_pending;
    set->count = count;
}

static void wait_set_free(WaitSet *set)
{
    if (set->handles != set->own)
        free(set->handles);
}

static WakeUp wait_plain(const WaitSet &set, unsigned long timeout)
{
    int got = wait_any_handle(set.handles, set.count, timeout);
    if (got == 0)
        return WAKE_EVENT;
    return got == -1 ? WAKE_TIMEOUT : WAKE_CHILD;
}

static bool child_ended(const WaitSet &set)
{
    for (int i = 1; i < set.count; i++) {
        DWORD code;
        if (GetExitCodeProcess(set.handles[i], &code) && code != STILL_ACTIVE)
            return true;
    }
    return false;
}

static bool signalled(void *event)
{
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// With the co-process: a pipe cannot be waited on, so it is looked at
// every POLL_MS.
static WakeUp wait_polling(const WaitSet &set, void *pipe, unsigned long timeout)
{
    if (signalled(set.handles[0]))
        return WAKE_EVENT;
    for (;;) {
        DWORD unread = 0;
        if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &unread, nullptr) && unread > 0)
            return WAKE_COPROCESS;
        if (child_ended(set))
            return WAKE_CHILD;
        if (wait_any_handle(set.handles, set.count, POLL_MS) == -1 && timeout != INFINITE) {
            if (timeout < POLL_MS)
                return WAKE_TIMEOUT;
            timeout -= POLL_MS;
        }
        if (signalled(set.handles[0]))
            return WAKE_EVENT;
    }
}

static int store_pair(char **operands, const char *msg, const char *control)
{
    return dlg_set_result(operands[0], msg) | dlg_set_result(operands[1], control);
}

// The first queued line, taken off the queue; false when it was empty.
static bool take_line(DialogHandle *dialog, char *line)
{
    dialog_queue_lock(dialog);
    bool any = dialog->buffer_used > 0;
    if (any) {
        size_t length = strlen(dialog->event_buffer);
        memcpy(line, dialog->event_buffer, length + 1);
        dialog->buffer_used -= (int32_t)(length + 1);
        memmove(dialog->event_buffer, dialog->event_buffer + length + 1,
                (size_t)dialog->buffer_used);
    }
    if (dialog->buffer_used == 0)
        ResetEvent(dialog->events_pending);
    dialog_queue_unlock(dialog);
    return any;
}

static int deliver_line(DialogHandle *dialog, char **operands)
{
    char line[EVENT_LINE_ROOM];
    if (!take_line(dialog, line))
        return 0;
    char *blank = strchr(line, ' ');
    const char *control = "";
    if (blank) {
        *blank = 0;
        control = blank + 1;
    }
    int status = store_pair(operands, line, control);
    return strcmp(line, "close") == 0 && !blank ? 1 : status;
}

static int flush_queue(DialogHandle *dialog)
{
    dialog_queue_lock(dialog);
    dialog->buffer_used = 0;
    ResetEvent(dialog->events_pending);
    dialog_queue_unlock(dialog);
    return 0;
}

int dlg_event(int count, char **operands, DialogHandle *dialog)
{
    if (!dialog_owned_here(dialog)) {
        shell_error("dlg event may not be run from a subshell or pipeline");
        return 1;
    }
    if (count == 1 && strcasecmp(operands[0], "flush") == 0)
        return flush_queue(dialog);
    if (count != 0 && count != 2)
        return dlg_usage();
    if (count == 0 && dlg_state.option_given['t']) {
        shell_error("-t option must give msg and control arguments");
        return 1;
    }
    if (dialog->modal_child >= 0) {
        shell_error("Unable to access dialog %d. Dialog %d is running and is modal.",
                    dialog_number(dialog), dialog->modal_child);
        return 2;
    }
    void *pipe = nullptr;
    bool with_children = dlg_state.option_given['W'] != 0;
    if (dlg_state.option_given['P']) {
        if (coproc_fds[1] < 0) {
            shell_error("1357##no active co-process");
            return 1;
        }
        pipe = fd_handle(coproc_fds[1]);
        with_children = true;
    }
    WaitSet set;
    int reaped;
    wait_set_make(&set, dialog, with_children, &reaped);
    unsigned long timeout = count == 0                       ? 0
                            : dlg_state.option_given['t'] ? (unsigned long)dlg_state.timeout_value
                                                          : INFINITE;
    WakeUp wake = with_children && reaped > 0 ? WAKE_CHILD
                  : pipe                      ? wait_polling(set, pipe, timeout)
                                              : wait_plain(set, timeout);
    wait_set_free(&set);
    if (count == 0)
        return wake == WAKE_TIMEOUT ? 1 : 0;
    switch (wake) {
    case WAKE_TIMEOUT:
        return store_pair(operands, "timeout", "");
    case WAKE_CHILD:
        return store_pair(operands, "child-exit", "");
    case WAKE_COPROCESS:
        return store_pair(operands, "coprocess", "");
    default:
        return deliver_line(dialog, operands);
    }
}
