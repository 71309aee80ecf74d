// The sheet's History page: the history file's name and its number of
// lines; OK reopens the history with them, and a file that does not open
// keeps the sheet open with the reason on the page's status line.
#include "gset.h"
#include "gui_calls.h"
#include "resource.h"
#include "../history/history.h"
#include <commctrl.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { STATUS_MAX = 100 };

static const char MSG_HISTORY_OPEN[] = "History file is currently open.";
static const char MSG_HISTORY_OFF[] = "History is not currently operating.";
static const char MSG_HISTORY_OPEN_FAILED[] = "History file open failed; error: %s";
static const char MSG_HISTORY_LINES[] = "Lines of History must be a number from 0 to 2147483647.";

static const HelpMapEntry history_help[] = {{IDC_GSET_HISTORY_FILE, 18}, {IDC_GSET_HISTORY_LINES, 53}, {0, 0}};

static void init_page(HWND page)
{
    set_3d_look(page);
    char lines[16];
    snprintf(lines, sizeof lines, "%u", (unsigned)history.size);
    user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_LINES, lines);
    if (history.file) {
        user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_STATUS, MSG_HISTORY_OPEN);
        user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_FILE, history.file_name);
    } else {
        user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_STATUS, MSG_HISTORY_OFF);
    }
}

// Decimal digits only, within what a shell integer holds.
static bool lines_value(const char *text, int32_t *out)
{
    if (!*text)
        return false;
    uint32_t n = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + (uint32_t)(*p - '0');
        if (n > 0x7FFFFFFF)
            return false;
    }
    *out = (int32_t)n;
    return true;
}

struct HistoryChange {
    int32_t lines;
    const char *file;
};

static void set_lines(void *data)
{
    HistoryChange *c = (HistoryChange *)data;
    char digits[16];
    snprintf(digits, sizeof digits, "%ld", (long)c->lines);
    if (strcmp(variable_text("HISTSIZE"), digits) != 0)
        var_set_number(var_lookup("HISTSIZE", 0), 0, c->lines);
}

// The history is reopened below, once: the set hook would reopen it too.
static void set_file(void *data)
{
    HistoryChange *c = (HistoryChange *)data;
    Variable *v = var_lookup("HISTFILE", 0);
    if (strcmp(variable_text("HISTFILE"), c->file) == 0)
        return;
    v->flags &= (uint16_t)~VF_SET_HOOK;
    var_set_text(v, 0, c->file);
}

static void reopen(void *opened)
{
    *(int *)opened = history_open(1);
}

static intptr_t apply_history(HWND page)
{
    char *lines = dialog_item_text(page, IDC_GSET_HISTORY_LINES);
    HistoryChange change;
    bool valid = lines && lines_value(lines, &change.lines);
    free(lines);
    if (!valid) {
        user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_STATUS, MSG_HISTORY_LINES);
        return PAGE_KEEP_OPEN;
    }
    char *file = dialog_item_text(page, IDC_GSET_HISTORY_FILE);
    if (!file)
        return PAGE_KEEP_OPEN;
    change.file = file;
    int refused = page_evaluation(set_lines, &change, 0);
    Variable *histfile = var_lookup("HISTFILE", 0);
    uint16_t hooked = histfile->flags & VF_SET_HOOK;
    refused |= page_evaluation(set_file, &change, 0);
    histfile->flags |= hooked;
    free(file);
    if (refused)
        return PAGE_KEEP_OPEN;
    history_close();
    errno = 0;
    int opened = 0;
    if (page_evaluation(reopen, &opened, 1) || !opened) {
        int error = errno;
        char status[STATUS_MAX];
        snprintf(status, sizeof status, MSG_HISTORY_OPEN_FAILED, strerror(error));
        user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_STATUS, status);
        return PAGE_KEEP_OPEN;
    }
    if (interactive_top)
        top_context.view.input.kind |= IN_HISTORY;
    user32.SetDlgItemTextA(page, IDC_GSET_HISTORY_STATUS, MSG_HISTORY_OPEN);
    return PAGE_ACCEPT;
}

intptr_t __stdcall gset_history_page(GuiWindow page, unsigned message, uintptr_t, intptr_t lp)
{
    switch (message) {
    case WM_INITDIALOG:
        init_page(page);
        return TRUE;
    case WM_NOTIFY:
        return page_answer(page, ((NMHDR *)lp)->code == (UINT)PSN_APPLY ? apply_history(page) : PAGE_ACCEPT);
    case WM_HELP:
        context_help((const void *)lp, history_help);
        return TRUE;
    }
    return FALSE;
}
