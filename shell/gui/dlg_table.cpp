// The ten dialog handles and what the threads share through them: the
// event queue, filled by the dialog threads and the console control
// thread and read by the shell's main thread, and the result variables.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

DialogHandle dialog_table[DIALOG_HANDLES];
int32_t remembered_dialog = -1;
DlgState dlg_state;

enum { EVENT_LINE_ROOM = 80, EVENT_BUFFER_STEP = 1024 };

static CRITICAL_SECTION queue_locks[DIALOG_HANDLES];
static bool queue_locks_ready;

// The locks exist before the first dialog thread does, so only the main
// thread ever makes them.
static void make_queue_locks(void)
{
    if (queue_locks_ready)
        return;
    for (int i = 0; i < DIALOG_HANDLES; i++) {
        InitializeCriticalSection(&queue_locks[i]);
        dialog_table[i].queue_lock = &queue_locks[i];
    }
    queue_locks_ready = true;
}

void dialog_queue_lock(DialogHandle *dialog)
{
    make_queue_locks();
    EnterCriticalSection((CRITICAL_SECTION *)dialog->queue_lock);
}

void dialog_queue_unlock(DialogHandle *dialog)
{
    LeaveCriticalSection((CRITICAL_SECTION *)dialog->queue_lock);
}

int dialog_number(const DialogHandle *dialog)
{
    return (int)(dialog - dialog_table);
}

void dialog_post_event(DialogHandle *dialog, const char *format, ...)
{
    if (!dialog)
        return;
    char line[EVENT_LINE_ROOM];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    int32_t length = (int32_t)strlen(line);
    dialog_queue_lock(dialog);
    if (!dialog->event_buffer || dialog->buffer_used + length + 1 > dialog->buffer_capacity) {
        char *bigger = (char *)realloc(dialog->event_buffer,
                                       (size_t)dialog->buffer_capacity + EVENT_BUFFER_STEP);
        if (!bigger) {
            free(dialog->event_buffer);
            dialog->event_buffer = nullptr;
            dialog->buffer_capacity = dialog->buffer_used = 0;
            SetEvent(dialog->events_pending);
            dialog_queue_unlock(dialog);
            return;
        }
        dialog->event_buffer = bigger;
        dialog->buffer_capacity += EVENT_BUFFER_STEP;
    }
    memcpy(dialog->event_buffer + dialog->buffer_used, line, (size_t)length + 1);
    dialog->buffer_used += length + 1;
    SetEvent(dialog->events_pending);
    dialog_queue_unlock(dialog);
}

// A decimal name is the positional parameter of that number.
static Variable *result_variable(const char *name, int32_t *index)
{
    const char *p = name;
    while (*p >= '0' && *p <= '9')
        p++;
    if (*name && !*p) {
        long n = atol(name);
        *index = (int32_t)n;
        return n >= 0 && n <= VAR_INDEX_MAX ? positional_var : nullptr;
    }
    int kind = PK_PLAIN;
    Variable *v = resolve_parameter(name, RP_IDENTIFIER, 0, index, &kind);
    if (!v || v == special_parameter_var || kind == PK_STAR || kind == PK_AT)
        return nullptr;
    return v;
}

static int bad_variable(const char *name)
{
    shell_error("bad variable: %s", name);
    return 2;
}

int dlg_set_result(const char *name, const char *text)
{
    int32_t index = 0;
    Variable *v = result_variable(name, &index);
    if (!v)
        return bad_variable(name);
    return var_store(v, index, element_new_text(index, text)) == 0 ? 0 : 2;
}

int dlg_set_result_number(const char *name, long value)
{
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return dlg_set_result(name, text);
}

const char *resource_id_text(uintptr_t resource)
{
    static char ordinal[16];
    if (resource >> 16)
        return (const char *)resource;
    snprintf(ordinal, sizeof ordinal, "%d", (int)resource);
    return ordinal;
}

// Runs on the console control thread: every open dialog hears of Ctrl-C
// and Ctrl-Break, and the runtime's handler still runs after this one.
static BOOL WINAPI dlg_ctrl_handler(DWORD type)
{
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        for (DialogHandle &d : dialog_table)
            if (d.use_count != 0)
                dialog_post_event(&d, "break");
    return FALSE;
}

void dialog_install_ctrl_handler(void)
{
    static bool installed;
    make_queue_locks();
    if (!installed && SetConsoleCtrlHandler(dlg_ctrl_handler, TRUE))
        installed = true;
}

void dialog_place_window(GuiWindow window, int x, int y)
{
    if (!bind_user32())
        return;
    if (x == -1 || y == -1) {
        HWND parent = user32.GetParent(window);
        if (!parent)
            parent = user32.GetDesktopWindow();
        // A control is placed in its dialog's client coordinates, so it is
        // centred in the client area; a top-level window on the screen.
        bool child = (user32.GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
        RECT mine, outer;
        bool read = user32.GetWindowRect(window, &mine) &&
                    (child ? user32.GetClientRect(parent, &outer)
                           : user32.GetWindowRect(parent, &outer));
        if (read) {
            if (x == -1)
                x = outer.left + ((outer.right - outer.left) - (mine.right - mine.left)) / 2;
            if (y == -1)
                y = outer.top + ((outer.bottom - outer.top) - (mine.bottom - mine.top)) / 2;
        } else {
            x = y = 0;
        }
    }
    user32.SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    user32.RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
