// The dialog thread of a dlg dialog: its window class, its dialog
// procedure (which turns what the user does into event lines) and the
// clean-up when dlg close ends it.  Everything here runs on the dialog's
// own thread; the shell reaches it through sent messages only.
#include "gui/dlg.h"
#include "gui/gui_calls.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <rt/fd.h>

enum { DIALOG_CLASS_ROOM = 50, DS_3DLOOK_STYLE = 0x4 };

static DialogHandle *record_of(HWND window)
{
    return (DialogHandle *)(uintptr_t)user32.GetWindowLongA(window, DWL_USER);
}

static LRESULT CALLBACK dialog_class_proc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_SETCURSOR) {
        DialogHandle *dialog = record_of(window);
        if (dialog && (dialog->flags & DIALOG_OWN_CURSOR)) {
            user32.SetCursor((HCURSOR)(uintptr_t)user32.GetClassLongA(window, GCL_HCURSOR));
            return 1;
        }
    }
    return user32.DefDlgProcA(window, message, w, l);
}

static void dialog_start(HWND window, DialogHandle *dialog)
{
    user32.SetWindowLongA(window, DWL_USER, (LONG)(uintptr_t)dialog);
    user32.SetWindowLongA(window, GWL_STYLE,
                          user32.GetWindowLongA(window, GWL_STYLE) | DS_3DLOOK_STYLE);
    user32.SetForegroundWindow(window);
    dialog->window = window;
    dialog_place_window(window, dialog->x, dialog->y);
    for (int i = 0; i < dialog->picture_count; i++) {
        const PictureRecord &p = dialog->pictures[i];
        if (p.image)
            user32.SendMessageA(user32.GetDlgItem(window, (int)p.control), STM_SETIMAGE,
                                p.kind ? IMAGE_ICON : IMAGE_BITMAP, (LPARAM)p.image);
    }
    user32.ShowWindow(window, SW_RESTORE);
    // dlg load returns on this: the dialog is then whole, pictures and
    // place included.
    dialog->ready = 1;
    SetEvent(dialog->ready_event);
}

static void add_control(HWND window, AddControlRequest *request)
{
    HWND made = user32.CreateWindowExA(WS_EX_NOPARENTNOTIFY, request->class_name, request->text,
                                       request->style, request->x, request->y, request->width,
                                       request->height, window,
                                       (HMENU)(uintptr_t)request->id, GetModuleHandleA(nullptr),
                                       nullptr);
    request->status = made ? 0 : 1;
    request->error = made ? 0 : GetLastError();
}

static INT_PTR notify(DialogHandle *dialog, const NMHDR *header)
{
    if (header->code == (UINT)LVN_COLUMNCLICK)
        listview_sort_by_column(header->hwndFrom, ((const NMLISTVIEW *)header)->iSubItem);
    else if (header->code == (UINT)NM_DBLCLK)
        dialog_post_event(dialog, "double %d", (int)header->idFrom);
    return 0;
}

// Notification codes as the list and combo boxes share them: 1 a new
// selection, 2 a double click, 5 a combo box's edited text.
enum { NOTIFY_SELECT = 1, NOTIFY_DOUBLE = 2, NOTIFY_EDIT = 5 };

static INT_PTR command(DialogHandle *dialog, WPARAM w)
{
    int id = LOWORD(w);
    switch (HIWORD(w)) {
    case BN_CLICKED:
        dialog_post_event(dialog, "command %d", id);
        return 1;
    case NOTIFY_SELECT:
        dialog_post_event(dialog, "select %d", id);
        break;
    case NOTIFY_DOUBLE:
        dialog_post_event(dialog, "double %d", id);
        break;
    case NOTIFY_EDIT:
    case EN_CHANGE:
        dialog_post_event(dialog, "edit %d", id);
        break;
    case EN_MAXTEXT:
        dialog_post_event(dialog, "maxtext %d", id);
        break;
    }
    return 0;
}

static INT_PTR CALLBACK dialog_proc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_INITDIALOG) {
        dialog_start(window, (DialogHandle *)l);
        return 1;
    }
    DialogHandle *dialog = record_of(window);
    if (!dialog)
        return 0;
    switch (message) {
    case WM_CLOSE:
        dialog_post_event(dialog, "close");
        return 1;
    case WM_SIZE:
        if (dialog->rules)
            dialog_layout_resize(dialog);
        dialog_post_event(dialog, "size");
        return 0;
    case WM_HELP:
        dialog_post_event(dialog, "help %d", ((const HELPINFO *)l)->iCtrlId);
        return 0;
    case WM_NOTIFY:
        return notify(dialog, (const NMHDR *)l);
    case WM_COMMAND:
        return command(dialog, w);
    case DLG_MSG_END:
        user32.EndDialog(window, 0);
        return 0;
    case DLG_MSG_ADDCONTROL:
        add_control(window, (AddControlRequest *)l);
        return page_answer(window, ((AddControlRequest *)l)->status);
    case DLG_MSG_LAYOUT:
        dialog_layout_request(dialog, (LayoutRequest *)l);
        return page_answer(window, ((LayoutRequest *)l)->status);
    case DLG_MSG_BUSY:
        // Between messages the thread holds no lock of the shell's, so
        // waiting here stalls the dialog without ever stalling the shell.
        WaitForSingleObject(dialog->busy_release, INFINITE);
        return 0;
    }
    return 0;
}

static bool class_registered(void *, const char *name)
{
    WNDCLASSA info;
    return user32.GetClassInfoA(nullptr, name, &info) ||
           user32.GetClassInfoA(GetModuleHandleA(nullptr), name, &info);
}

// False when the template must not be shown; otherwise the record shows
// its own copy of the template under a class of its own when that can be
// made, else the template as loaded with the system's dialog class.
static bool dialog_make_class(DialogHandle *dialog)
{
    const char *id_text = resource_id_text(dialog->resource);
    TemplateSpan span = {dialog->dialog_template, dialog->template_size};
    long size = template_check(id_text, span, class_registered, nullptr, &dlg_shell_sink);
    if (size < 0)
        return false;
    size_t room = (size_t)size + DIALOG_CLASS_ROOM;
    uint8_t *copy = (uint8_t *)malloc(room);
    if (!copy)
        return true;
    snprintf(dialog->class_name, sizeof dialog->class_name, "zqv_dlg_%02d", dialog_number(dialog));
    long copied = template_copy_with_class(copy, room, span, dialog->class_name);
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = dialog_class_proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = (HICON)dialog->icon;
    wc.hCursor = user32.LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = dialog->class_name;
    ATOM atom = copied < 0 ? 0 : user32.RegisterClassA(&wc);
    if (!atom) {
        if (copied >= 0) {
            errno_from_win32();
            shell_error("!MakeDialogClass");
        }
        dialog->class_name[0] = 0;
        free(copy);
        return true;
    }
    dialog->class_atom = atom;
    if (dialog->flags & DIALOG_OWNS_TEMPLATE)
        free((void *)dialog->dialog_template);
    dialog->dialog_template = copy;
    dialog->template_size = (uint32_t)copied;
    dialog->flags |= DIALOG_OWNS_TEMPLATE;
    return true;
}

static void dialog_show(DialogHandle *dialog)
{
    if (!dialog_make_class(dialog)) {
        SetEvent(dialog->ready_event);
        return;
    }
    HWND owner = dialog->parent >= 0 ? dialog_table[dialog->parent].window : nullptr;
    INT_PTR r = user32.DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                               (LPCDLGTEMPLATEA)dialog->dialog_template, owner,
                                               dialog_proc, (LPARAM)dialog);
    if (r == -1) {
        shell_error("Dialog \"%s\": Unable to load dialog.\nThe system did not provide an error "
                    "code.",
                    resource_id_text(dialog->resource));
        if (!dialog->ready)
            SetEvent(dialog->ready_event);
    }
}

static void dialog_clean_up(DialogHandle *dialog)
{
    HWND previous = dialog->previous_foreground;
    if (previous && user32.IsWindow(previous))
        user32.SetForegroundWindow(previous);
    if (dialog->class_name[0] &&
        !user32.UnregisterClassA(dialog->class_name, GetModuleHandleA(nullptr))) {
        errno_from_win32();
        shell_error("!UnregisterClass");
    }
    dialog->class_name[0] = 0;
    dialog_source_release(dialog);
}

unsigned long __stdcall dialog_thread(void *record)
{
    DialogHandle *dialog = (DialogHandle *)record;
    HMODULE controls = LoadLibraryA("comctl32");
    if (controls) {
        // The list-view class is registered once the library's start-up
        // has run; the call also asks for it on systems that register late.
        typedef void(WINAPI * InitCall)(void);
        InitCall init = (InitCall)(void *)GetProcAddress(controls, "InitCommonControls");
        if (init)
            init();
    }
    dialog_show(dialog);
    dialog_clean_up(dialog);
    if (controls)
        FreeLibrary(controls);
    return 0;
}
