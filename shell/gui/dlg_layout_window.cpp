// dlg layout over real windows: the engine's window operations, and the
// two places the dialog's thread runs it, dlg layout's request and a
// resize.  The stored rules are only read and replaced on that thread, so
// a resize never meets rules that dlg layout is freeing.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdlib.h>
#include <string.h>

struct LayoutWindow {
    HWND dialog;
    HDWP batch;
};

static bool window_exists(void *context)
{
    return user32.IsWindow(((LayoutWindow *)context)->dialog) != 0;
}

static bool window_minimised(void *context)
{
    return user32.IsIconic(((LayoutWindow *)context)->dialog) != 0;
}

static void window_map_units(void *context, int dx, int dy, int *px, int *py)
{
    RECT r = {0, 0, dx, dy};
    user32.MapDialogRect(((LayoutWindow *)context)->dialog, &r);
    *px = r.right;
    *py = r.bottom;
}

static int window_child_count(void *context)
{
    int count = 0;
    HWND dialog = ((LayoutWindow *)context)->dialog;
    for (HWND c = user32.GetWindow(dialog, GW_CHILD); c; c = user32.GetWindow(c, GW_HWNDNEXT))
        count++;
    return count;
}

static void window_client_rect(void *context, int32_t rect[4])
{
    RECT r = {0, 0, 0, 0};
    user32.GetClientRect(((LayoutWindow *)context)->dialog, &r);
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
}

// GetWindow walks the children top of the Z order first.
static int window_read_children(void *context, LayoutChild *list, int room)
{
    HWND dialog = ((LayoutWindow *)context)->dialog;
    int n = 0;
    for (HWND c = user32.GetWindow(dialog, GW_CHILD); c && n < room;
         c = user32.GetWindow(c, GW_HWNDNEXT), n++) {
        RECT r = {0, 0, 0, 0};
        user32.GetWindowRect(c, &r);
        user32.MapWindowPoints(nullptr, dialog, (POINT *)&r, 2);
        list[n].id = (uint32_t)user32.GetDlgCtrlID(c);
        list[n].value[0] = r.left;
        list[n].value[1] = r.top;
        list[n].value[2] = r.right;
        list[n].value[3] = r.bottom;
    }
    return n;
}

static bool window_begin_moves(void *context, int count)
{
    LayoutWindow *w = (LayoutWindow *)context;
    w->batch = user32.BeginDeferWindowPos(count);
    return w->batch != nullptr;
}

// A failed DeferWindowPos has already released the batch.
static bool window_move_child(void *context, uint32_t id, int x, int y, int cx, int cy)
{
    LayoutWindow *w = (LayoutWindow *)context;
    HWND child = user32.GetDlgItem(w->dialog, (int)id);
    if (!child)
        return true;
    w->batch = user32.DeferWindowPos(w->batch, child, nullptr, x, y, cx, cy, SWP_NOZORDER);
    if (!w->batch)
        return false;
    user32.InvalidateRect(child, nullptr, TRUE);
    return true;
}

static void window_end_moves(void *context, bool commit)
{
    LayoutWindow *w = (LayoutWindow *)context;
    if (commit && w->batch)
        user32.EndDeferWindowPos(w->batch);
    w->batch = nullptr;
}

static void window_redraw(void *context)
{
    user32.RedrawWindow(((LayoutWindow *)context)->dialog, nullptr, nullptr,
                        RDW_INVALIDATE | RDW_ERASE);
}

static LayoutWindowOps layout_window_ops(LayoutWindow *w)
{
    LayoutWindowOps ops;
    memset(&ops, 0, sizeof ops);
    ops.context = w;
    ops.is_window = window_exists;
    ops.is_minimised = window_minimised;
    ops.map_units = window_map_units;
    ops.child_count = window_child_count;
    ops.client_rect = window_client_rect;
    ops.read_children = window_read_children;
    ops.begin_moves = window_begin_moves;
    ops.move_child = window_move_child;
    ops.end_moves = window_end_moves;
    ops.redraw = window_redraw;
    return ops;
}

// The engine's messages go through the shell's printer, which serialises
// the dialog threads' reports with the main thread's.
static void layout_message(void *, const char *text)
{
    if (text[0] == '!')
        shell_error("!%s", text + 1);
    else
        shell_error("%s", text);
}

static const DlgSink layout_sink = {layout_message, nullptr, nullptr};

// dlg layout's messages wait in the request until the shell thread, which
// sent it, prints them with the command's context like any dlg message.
static void request_message(void *context, const char *text)
{
    LayoutRequest *request = (LayoutRequest *)context;
    size_t n = strlen(text) + 1;
    char *bigger = (char *)realloc(request->messages, request->messages_used + n);
    if (!bigger) {
        layout_message(nullptr, text);
        return;
    }
    memcpy(bigger + request->messages_used, text, n);
    request->messages = bigger;
    request->messages_used += n;
}

void dialog_layout_request(DialogHandle *dialog, LayoutRequest *request)
{
    LayoutWindow w = {(HWND)dialog->window, nullptr};
    LayoutWindowOps ops = layout_window_ops(&w);
    const DlgSink sink = {request_message, nullptr, request};
    request->status = dlg_layout_rules(&dialog->rules, request->operands, request->count, &ops,
                                       &sink);
}

void dialog_layout_resize(DialogHandle *dialog)
{
    if (!dialog->rules)
        return;
    LayoutWindow w = {(HWND)dialog->window, nullptr};
    LayoutWindowOps ops = layout_window_ops(&w);
    layout_apply(&ops, dialog->rules, &layout_sink);
}

// The request carries pointers into this process, so only the dialog's
// owner may send it; the status is the message's own answer.
int dlg_layout(int count, char **operands, DialogHandle *dialog)
{
    if (!dialog_pointer_allowed(dialog, "layout"))
        return 2;
    LayoutRequest request = {operands, count, 1, nullptr, 0};
    int status = (int)user32.SendMessageA((HWND)dialog->window, DLG_MSG_LAYOUT, 0, (LPARAM)&request);
    for (size_t at = 0; at < request.messages_used; at += strlen(request.messages + at) + 1)
        layout_message(nullptr, request.messages + at);
    free(request.messages);
    return status == 2 ? dlg_usage() : status;
}
