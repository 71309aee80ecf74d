// "Master", the toolbar's hidden notification window: button presses,
// tooltips, and the steps of the common-controls customise dialog.
#include "toolbar.h"
#include "gui_calls.h"
#include <rt/signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { HELP_CONTEXT_TOOLBAR = 1154, CUSTOMISE_RESET_ID = 202, WM_QUIT_SENT = 18 };
enum { BUTTON_NAME_MAX = 20, CLASS_NAME_MAX = 16 };
static const char DIALOG_CLASS[] = "#32770";

volatile int editor_waiting_key;

void toolbar_focus_console(void)
{
    if (toolbar_state.console)
        user32.SetForegroundWindow(toolbar_state.console);
}

// The main thread runs it at its next safe point, as if typed.
static void hand_over(const char *command)
{
    size_t n = strlen(command) + 1;
    char *copy = (char *)malloc(n);
    if (!copy) {
        shell_error(MSG_TB_NO_MEMORY);
        return;
    }
    memcpy(copy, command, n);
    free(__atomic_exchange_n(&toolbar_command, copy, __ATOMIC_SEQ_CST));
    __atomic_fetch_add(&pending_trap_count, 1, __ATOMIC_SEQ_CST);
    signal_wakeup();
}

static void run_normal(ToolbarButton *slot)
{
    if (!__atomic_load_n(&editor_waiting_key, __ATOMIC_SEQ_CST)) {
        user32.MessageBoxA(toolbar_state.console,
                           "The shell is not currently in editing mode.\nThe command cannot be executed.",
                           "Toolbar Error", MB_ICONEXCLAMATION);
        toolbar_focus_console();
        return;
    }
    const char *command = slot->command;
    if (slot->button.fsStyle & TBSTYLE_CHECK) {
        bool checked = user32.SendMessageA(toolbar_state.toolbar, TB_ISBUTTONCHECKED,
                                           (WPARAM)slot->button.idCommand, 0) != 0;
        command = checked ? slot->command : slot->command_up;
    }
    if (command)
        hand_over(command);
}

static void button_pressed(int id)
{
    if (id < 1 || id > TOOLBAR_SLOTS)
        return;
    ToolbarButton *slot = &toolbar_slots[id - 1];
    if (!slot->command)
        return;
    if (slot->type == BUTTON_SHELL_BUILTIN)
        toolbar_special_builtin(slot);
    else if (slot->type == BUTTON_WINEXEC) {
        if (WinExec(slot->command, SW_SHOWNORMAL) < 32)
            shell_error(MSG_TB_WINEXEC_FAILED, slot->command);
    } else
        run_normal(slot);
}

// Copies at most room - 1 bytes and the NUL (room > 0).
static void copy_bounded(char *out, size_t room, const char *text)
{
    size_t n = strlen(text);
    if (n >= room)
        n = room - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

static void copy_bounded_wide(wchar_t *out, int room, const char *text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, out, room);
    if (n == 0 && room > 0)
        out[room - 1] = 0;
}

static ToolbarButton *slot_of_id(UINT_PTR id)
{
    return id >= 1 && id <= TOOLBAR_SLOTS ? &toolbar_slots[id - 1] : nullptr;
}

static LRESULT tooltip_text(NMHDR *header, bool wide)
{
    ToolbarButton *slot = slot_of_id(header->idFrom);
    if (!slot || !slot->tooltip)
        return 0;
    if (wide) {
        NMTTDISPINFOW *d = (NMTTDISPINFOW *)header;
        copy_bounded_wide(d->szText, sizeof d->szText / sizeof d->szText[0], slot->tooltip);
        d->lpszText = d->szText;
        d->hinst = GetModuleHandleA(nullptr);
    } else {
        NMTTDISPINFOA *d = (NMTTDISPINFOA *)header;
        copy_bounded(d->szText, sizeof d->szText, slot->tooltip);
        d->lpszText = d->szText;
        d->hinst = GetModuleHandleA(nullptr);
    }
    return 0;
}

// The customise dialog offers all 20 slots; the text goes into the room
// the dialog gives (cchText), never past it.
static LRESULT button_info(NMHDR *header, bool wide)
{
    NMTOOLBARA *a = (NMTOOLBARA *)header;
    NMTOOLBARW *w = (NMTOOLBARW *)header;
    int item = wide ? w->iItem : a->iItem;
    if (item < 0 || item >= TOOLBAR_SLOTS)
        return 0;
    ToolbarButton &slot = toolbar_slots[item];
    char name[BUTTON_NAME_MAX];
    snprintf(name, sizeof name, "Button %d", item + 1);
    const char *text = slot.tooltip ? slot.tooltip : name;
    if (wide) {
        w->tbButton = slot.button;
        if (w->pszText && w->cchText > 0)
            copy_bounded_wide(w->pszText, w->cchText, text);
    } else {
        a->tbButton = slot.button;
        if (a->pszText && a->cchText > 0)
            copy_bounded(a->pszText, (size_t)a->cchText, text);
    }
    return 1;
}

static HWND found_dialog;

static BOOL CALLBACK find_dialog(HWND window, LPARAM)
{
    char name[CLASS_NAME_MAX];
    if (user32.IsWindowVisible(window) && user32.GetClassNameA(window, name, sizeof name) &&
        strcmp(name, DIALOG_CLASS) == 0) {
        found_dialog = window;
        return FALSE;
    }
    return TRUE;
}

// The customise dialog of common controls, open on this thread.
static HWND customise_dialog(void)
{
    found_dialog = nullptr;
    user32.EnumThreadWindows(GetCurrentThreadId(), find_dialog, 0);
    return found_dialog;
}

static void mark_slots_in_use(void)
{
    for (int i = 0; i < TOOLBAR_SLOTS; i++)
        toolbar_slots[i].in_use = 0;
    int count = toolbar_button_count();
    for (int i = 0; i < count; i++)
        if (ToolbarButton *slot = toolbar_slot_at(i))
            slot->in_use = 1;
}

// The button just added from the offered slots: the first whose slot is
// not in use yet.
static int added_button(void)
{
    int count = toolbar_button_count();
    for (int i = 0; i < count; i++) {
        ToolbarButton *slot = toolbar_slot_at(i);
        if (slot && !slot->in_use)
            return i;
    }
    return -1;
}

static void toolbar_on_change(bool grown)
{
    if (!grown) {
        mark_slots_in_use();
        return;
    }
    int position = added_button();
    if (position < 0)
        return;
    ToolbarButton *slot = toolbar_slot_at(position);
    HWND dialog = customise_dialog();
    bool confirmed = customize_button_dialog(dialog, slot);
    user32.SendMessageA(toolbar_state.toolbar, TB_DELETEBUTTON, (WPARAM)position, 0);
    if (confirmed) {
        slot->button.iString = 1;
        slot->in_use = toolbar_insert(position, &slot->button) ? 1 : 0;
    }
    toolbar_state.suppress_reset = 1;
    if (dialog)
        user32.SendMessageA(dialog, WM_COMMAND, CUSTOMISE_RESET_ID, 0);
}

static LRESULT notified(HWND window, NMHDR *header, WPARAM wp, LPARAM lp)
{
    ToolbarState &t = toolbar_state;
    switch (header->code) {
    case TTN_NEEDTEXTA:
        return tooltip_text(header, false);
    case TTN_NEEDTEXTW:
        return tooltip_text(header, true);
    case TBN_GETBUTTONINFOA:
        return button_info(header, false);
    case TBN_GETBUTTONINFOW:
        return button_info(header, true);
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
        return 1;
    case TBN_BEGINADJUST:
        t.noted_count = toolbar_button_count();
        return 0;
    case TBN_TOOLBARCHANGE: {
        int count = toolbar_button_count();
        if (count != t.noted_count)
            toolbar_on_change(count > t.noted_count);
        t.noted_count = toolbar_button_count();
        return 0;
    }
    case TBN_ENDADJUST:
        toolbar_save_buttons();
        toolbar_focus_console();
        return 0;
    case TBN_CUSTHELP:
        if (t.help_file)
            user32.WinHelpA(t.console, t.help_file, HELP_CONTEXT, HELP_CONTEXT_TOOLBAR);
        return 0;
    case TBN_RESET:
        if (t.suppress_reset)
            t.suppress_reset = 0;
        else
            toolbar_load_buttons(1);
        return 0;
    }
    return user32.DefWindowProcA(window, WM_NOTIFY, wp, lp);
}

LRESULT CALLBACK toolbar_master_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    LRESULT result = 0;
    if (toolbar_call_message(message, lp, &result))
        return result;
    switch (message) {
    case WM_COMMAND:
        button_pressed(LOWORD(wp));
        return 0;
    case WM_NOTIFY:
        return notified(window, (NMHDR *)lp, wp, lp);
    case WM_DESTROY:
        user32.PostQuitMessage(0);
        return 0;
    case WM_QUIT_SENT:
        user32.DestroyWindow(window);
        return 0;
    }
    return user32.DefWindowProcA(window, message, wp, lp);
}
