// The dlg sub-commands that act on the dialog window, or on a control as a
// window: help, position, focus, raw messages, cursor, font, text, enabled
// state and new controls.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <rt/fd.h>

// The control named by -c, else the dialog.
static HWND target(DialogHandle *dialog)
{
    return dlg_state.current_control ? dlg_state.current_control : dialog->window;
}

// A whole number in any base strtoul reads; false when text is left over.
static bool whole_number(const char *text, unsigned long *value)
{
    char *end;
    *value = strtoul(text, &end, 0);
    return end != text && *end == 0;
}

int dlg_winhelp(int, char **operands, DialogHandle *dialog)
{
    UINT command = HELP_FORCEFILE;
    unsigned long context = 0;
    if (dlg_option('q')) {
        command = HELP_QUIT;
    } else if (const char *id = dlg_option('C')) {
        if (!whole_number(id, &context)) {
            shell_error("Invalid context-id");
            return 1;
        }
        command = HELP_CONTEXT;
    }
    return user32.WinHelpA(dialog->window, operands[0], command, context) ? 0 : 1;
}

int dlg_getpos(int, char **, DialogHandle *dialog)
{
    WINDOWPLACEMENT place = {};
    place.length = sizeof place;
    if (!user32.GetWindowPlacement(target(dialog), &place)) {
        errno_from_win32();
        shell_error("!Unable to retrieve window placement information");
        return 1;
    }
    const RECT &r = place.rcNormalPosition;
    const struct {
        int letter;
        long value;
    } parts[] = {{'x', r.left}, {'y', r.top}, {'w', r.right - r.left}, {'h', r.bottom - r.top}};
    for (const auto &part : parts)
        if (const char *name = dlg_option(part.letter))
            if (dlg_set_result_number(name, part.value) != 0)
                return 2;
    return 0;
}

int dlg_setpos(int, char **, DialogHandle *dialog)
{
    const char *x = dlg_option('x'), *y = dlg_option('y'), *w = dlg_option('w'), *h = dlg_option('h');
    if (!x != !y || !w != !h)
        return dlg_usage();
    HWND window = target(dialog);
    if (x)
        dialog_place_window(window, (int)atol(x), (int)atol(y));
    if (w)
        user32.SetWindowPos(window, nullptr, 0, 0, (int)atol(w), (int)atol(h),
                            SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

int dlg_setfocus(int, char **, DialogHandle *dialog)
{
    user32.SendMessageA(dialog->window, WM_NEXTDLGCTL, (WPARAM)dlg_state.current_control, 1);
    return 0;
}

int dlg_msg(int, char **operands, DialogHandle *)
{
    unsigned long message, w, l;
    if (!whole_number(operands[0], &message) || !whole_number(operands[1], &w) ||
        !whole_number(operands[2], &l)) {
        shell_error("Invalid integer values");
        return 1;
    }
    LRESULT result = user32.SendMessageA(dlg_state.current_control, (UINT)message, w, (LPARAM)l);
    return dlg_set_result_number(operands[3], (long)result);
}

struct CursorName {
    const char *keyword;
    unsigned id;
};
static const CursorName dlg_cursor_names[] = {
    {"APPSTARTING", 32650}, {"ARROW", 32512},    {"CROSS", 32515},    {"IBEAM", 32513},
    {"ICON", 32641},        {"NO", 32648},       {"SIZE", 32640},     {"SIZEALL", 32646},
    {"SIZENESW", 32643},    {"SIZENS", 32645},   {"SIZENWSE", 32642}, {"SIZEWE", 32644},
    {"UPARROW", 32516},     {"WAIT", 32514},     {"HOURGLASS", 32514},
};

static HCURSOR named_cursor(const char *keyword)
{
    for (const CursorName &c : dlg_cursor_names)
        if (strcasecmp(c.keyword, keyword) == 0) {
            HCURSOR cursor = user32.LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id));
            if (!cursor) {
                errno_from_win32();
                shell_error("!%s: Unable to load cursor", keyword);
            }
            return cursor;
        }
    shell_error("%s: Unknown cursor name", keyword);
    return nullptr;
}

int dlg_cursor(int count, char **operands, DialogHandle *dialog)
{
    HCURSOR cursor;
    if (const char *handle = dlg_option('h')) {
        cursor = (HCURSOR)(intptr_t)atol(handle);
    } else {
        if (count != 1)
            return dlg_usage();
        if (!(cursor = named_cursor(operands[0])))
            return 1;
    }
    DWORD previous = user32.SetClassLongA(dialog->window, GCL_HCURSOR, (LONG)(intptr_t)cursor);
    // Setting the pointer where it is makes the system show the new cursor.
    POINT at;
    if (user32.GetCursorPos(&at))
        user32.SetCursorPos(at.x, at.y);
    dialog->flags &= ~DIALOG_OWN_CURSOR;
    if (dlg_option('a'))
        dialog->flags |= DIALOG_OWN_CURSOR;
    if (const char *name = dlg_option('p'))
        return dlg_set_result_number(name, (long)previous);
    return 0;
}

// The font-handle operands of setfont and font -d.
static bool font_handle(const char *text, long *handle)
{
    char *end;
    *handle = strtol(text, &end, 0);
    if (end != text && *end == 0)
        return true;
    shell_error("Invalid integer values");
    return false;
}

int dlg_setfont(int, char **operands, DialogHandle *)
{
    long handle;
    if (!font_handle(operands[0], &handle))
        return 1;
    user32.SendMessageA(dlg_state.current_control, WM_SETFONT, (WPARAM)handle, TRUE);
    return 0;
}

bool dlg_font_delete(const char *operand)
{
    long handle;
    if (!font_handle(operand, &handle) || !bind_gdi32())
        return false;
    if (gdi32.DeleteObject((HGDIOBJ)(intptr_t)handle))
        return true;
    errno_from_win32();
    shell_error("!DeleteObject failed");
    return false;
}

int dlg_settext(int, char **operands, DialogHandle *dialog)
{
    user32.SendMessageA(target(dialog), WM_SETTEXT, 0, (LPARAM)operands[0]);
    return 0;
}

int dlg_enabled(int, char **operands, DialogHandle *)
{
    user32.EnableWindow(dlg_state.current_control, atol(operands[0]) != 0);
    return 0;
}

static uint32_t number_option(int letter)
{
    const char *text = dlg_option(letter);
    return text ? (uint32_t)strtoul(text, nullptr, 0) : 0;
}

int dlg_addcontrol(int, char **, DialogHandle *dialog)
{
    if (!dialog_pointer_allowed(dialog, "addcontrol"))
        return 1;
    unsigned long id = 0;
    if (const char *text = dlg_option('C'))
        if (!whole_number(text, &id)) {
            shell_error("Control %s: Bad control ID", text);
            return 2;
        }
    AddControlRequest request = {};
    request.text = dlg_option('n');
    request.class_name = dlg_option('t');
    request.style = number_option('s') | WS_CHILD | WS_VISIBLE;
    request.id = (uint32_t)id;
    request.x = (int32_t)number_option('x');
    request.y = (int32_t)number_option('y');
    request.width = (int32_t)number_option('w');
    request.height = (int32_t)number_option('h');
    request.status = 1;
    int status = (int)user32.SendMessageA(dialog->window, DLG_MSG_ADDCONTROL, 0, (LPARAM)&request);
    // Reported here, not on the dialog's thread, so that it reads like
    // every other message of the command.
    if (status != 0) {
        errno_from_code(request.error);
        shell_error("!addcontrol");
    }
    return status;
}
