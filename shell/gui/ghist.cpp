// The "History List" dialog: the history file's commands by their first
// lines, oldest first; the chosen line, edited or not, goes back to the
// caller.  ghist runs it; the line editor takes it as its accepted line.
#include "gvar.h"
#include "dialog_text.h"
#include "../history/history.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/console.h>

namespace {

const char not_open[] = "The history file is not open";
const char no_dialog[] = "Unable to start the ghist dialog";
enum { CHOSEN = 1, CANCELLED = 2, GHIST_LINE_MAX = 2048 };

struct Request {
    char *buffer;   // size characters, a newline and a NUL
    int size;
};

void fill(HWND dialog)
{
    HWND list = user32.GetDlgItem(dialog, IDC_HISTORY_LIST);
    user32.SendMessageA(list, LB_RESETCONTENT, 0, 0);
    HistoryText text = {};
    for (int slot = 0; history_entry_text(&text, slot); slot++) {
        text.data[first_line_length(text.data)] = 0;
        if (*text.data)
            user32.SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.data);
    }
    history_text_free(&text);
    user32.SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
}

// The selected row, read at its own length, into the line field (cut to
// what the caller's buffer holds).
void take_selection(HWND dialog, const Request *request)
{
    HWND list = user32.GetDlgItem(dialog, IDC_HISTORY_LIST);
    LRESULT row = user32.SendMessageA(list, LB_GETCURSEL, 0, 0);
    bool missing;
    char *text = list_row_text(list, (int)row, false, &missing);
    if (missing)
        return;
    if (!text) {
        report_no_memory();
        return;
    }
    if (strlen(text) > (size_t)request->size)
        text[request->size] = 0;
    user32.SetDlgItemTextA(dialog, IDC_HISTORY_LINE, text);
    free(text);
}

// Without the memory to read the line the dialog stays, so that the user
// may try again or cancel.
void run(HWND dialog, const Request *request)
{
    char *line = dialog_item_text(dialog, IDC_HISTORY_LINE);
    if (!line) {
        report_no_memory();
        return;
    }
    size_t n = strlen(line);
    if (n > (size_t)request->size)
        n = (size_t)request->size;
    memcpy(request->buffer, line, n);
    memcpy(request->buffer + n, "\n", 2);
    free(line);
    user32.EndDialog(dialog, CHOSEN);
}

void init(HWND dialog, Request *request)
{
    user32.SetWindowLongA(dialog, DWL_USER, (LONG)(intptr_t)request);
    centre_window(dialog);
    HWND line = user32.GetDlgItem(dialog, IDC_HISTORY_LINE);
    user32.SendMessageA(line, EM_LIMITTEXT, (WPARAM)request->size, 0);
    user32.SetWindowTextA(line, request->buffer);
    user32.SetFocus(line);
    fill(dialog);
    user32.SetForegroundWindow(dialog);
}

INT_PTR CALLBACK history_procedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    Request *request = (Request *)(intptr_t)user32.GetWindowLongA(dialog, DWL_USER);
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, (Request *)lp);
        return FALSE;   // the focus is set
    case WM_COMMAND:
        if (!request)
            return FALSE;
        switch (LOWORD(wp)) {
        case IDC_HISTORY_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE || HIWORD(wp) == LBN_DBLCLK)
                take_selection(dialog, request);
            if (HIWORD(wp) == LBN_DBLCLK)
                run(dialog, request);
            break;
        case IDOK: run(dialog, request); break;
        case IDCANCEL: user32.EndDialog(dialog, CANCELLED); break;
        }
        return TRUE;
    case WM_CLOSE: user32.EndDialog(dialog, CANCELLED); return TRUE;
    }
    return FALSE;
}

} // namespace

bool history_dialog(char *buffer, int size)
{
    if (!history.file) {
        shell_error(not_open);
        return false;
    }
    Request request = {buffer, size};
    INT_PTR result = bind_user32()
                         ? user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GHIST),
                                                  console_window(), history_procedure, (LPARAM)&request)
                         : -1;
    if (result == -1) {
        shell_error(no_dialog);
        return false;
    }
    return result != CANCELLED;
}

int ghist_builtin(int, char **)
{
    static char line[GHIST_LINE_MAX + 2];
    line[0] = 0;
    if (!history_dialog(line, GHIST_LINE_MAX))
        return 1;
    // The dialog has closed: a shortage here ends only this command.
    ExecContext *context = (ExecContext *)calloc(1, sizeof *context);
    char *text = strdup(line);
    if (!context || !text) {
        free(context);
        free(text);
        shell_error(MSG_NO_MEMORY, strerror(ENOMEM));
        return 1;
    }
    context_push(context, CTX_INPUT);
    context->view.input.kind = IN_STRING | IN_HISTORY;
    context->view.input.source.string = text;
    context->view.input.lex_flags = CTXL_HEAP;
    int status = read_eval_loop(context);
    context_pop(context);
    free(text);
    return status;
}
