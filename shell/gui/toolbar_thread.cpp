// The toolbar thread: it owns the hidden window "Master" and the toolbar
// control beside the console's own toolbar, and runs their messages.
#include "toolbar.h"
#include "gui_calls.h"
#include <stdlib.h>
#include <string.h>
#include <rt/console.h>
#include <rt/path.h>
#include <rt/win32.h>

static const char MASTER_CLASS[] = "ZQVConsoleDecoration";
enum { THREAD_STACK = 4096, MINIMISED_WAIT_MS = 250, READY_WAIT_MS = 5000 };
enum { DPI_LARGE = 120, CLASS_NAME_MAX = 64 };
enum { WM_TOOLBAR_CALL = WM_APP + 1 };
// The common controls' own bitmaps of the image list (small 120 and 124,
// large 121 and 125).
enum { CC_IMAGES_SMALL = 120, CC_IMAGES_LARGE = 121, CC_MORE_SMALL = 124, CC_MORE_LARGE = 125 };
enum { STANDARD_IMAGES = 15, VIEW_IMAGES = 12, IMAGE_GROWTH = 5 };
enum : COLORREF { IMAGE_MASK_GREY = 0xC0C0C0 };
enum : DWORD { TOOLBAR_EXTRA_STYLE = WS_CHILD | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE };


typedef void(WINAPI *InitCommonControlsFn)(void);
static DllEntry common_control_entries[] = {
    {"ImageList_LoadImage", nullptr},     {"ImageList_AddMasked", nullptr},
    {"ImageList_Draw", nullptr},          {"ImageList_GetImageCount", nullptr},
    {"ImageList_Destroy", nullptr},       {"InitCommonControls", nullptr},
    {nullptr, nullptr},
};

static bool bind_common_controls(void)
{
    ToolbarState &t = toolbar_state;
    if (!load_dll_entries("comctl32", common_control_entries))
        return false;
    DllEntry *e = common_control_entries;
    t.image_list_load_image = (ImageListLoadImageFn)e[0].address;
    t.image_list_add_masked = (ImageListAddMaskedFn)e[1].address;
    t.image_list_draw = (ImageListDrawFn)e[2].address;
    t.image_list_get_image_count = (ImageListGetImageCountFn)e[3].address;
    t.image_list_destroy = (ImageListDestroyFn)e[4].address;
    ((InitCommonControlsFn)e[5].address)();
    t.common_controls = GetModuleHandleA("comctl32");
    return true;
}

static BOOL CALLBACK note_console_child(HWND child, LPARAM)
{
    char name[CLASS_NAME_MAX];
    if (user32.GetClassNameA(child, name, sizeof name) && strcmp(name, "ToolbarWindow") == 0)
        toolbar_state.console_toolbar = child;
    return TRUE;
}

static bool make_image_list(void)
{
    ToolbarState &t = toolbar_state;
    t.images = t.image_list_load_image(t.common_controls,
                                       MAKEINTRESOURCEA(t.large ? CC_IMAGES_LARGE : CC_IMAGES_SMALL),
                                       t.large ? 24 : 16, IMAGE_GROWTH, IMAGE_MASK_GREY, IMAGE_BITMAP, 0);
    if (!t.images)
        return false;
    HBITMAP more = user32.LoadBitmapA(t.common_controls,
                                      MAKEINTRESOURCEA(t.large ? CC_MORE_LARGE : CC_MORE_SMALL));
    if (more) {
        t.image_list_add_masked(t.images, more, IMAGE_MASK_GREY);
        gdi32.DeleteObject(more);
    }
    return true;
}

static void add_standard_images(void)
{
    ToolbarState &t = toolbar_state;
    TBADDBITMAP standard = { HINST_COMMCTRL, (UINT_PTR)(t.large ? IDB_STD_LARGE_COLOR : IDB_STD_SMALL_COLOR) };
    TBADDBITMAP view = { HINST_COMMCTRL, (UINT_PTR)(t.large ? IDB_VIEW_LARGE_COLOR : IDB_VIEW_SMALL_COLOR) };
    user32.SendMessageA(t.toolbar, TB_ADDBITMAP, STANDARD_IMAGES, (LPARAM)&standard);
    user32.SendMessageA(t.toolbar, TB_ADDBITMAP, VIEW_IMAGES, (LPARAM)&view);
    int side = t.large ? 24 : 16;
    user32.SendMessageA(t.toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(side, side));
    user32.SendMessageA(t.toolbar, TB_SETBUTTONSIZE, 0, t.large ? MAKELONG(30, 30) : MAKELONG(23, 22));
    user32.SendMessageA(t.toolbar, TB_AUTOSIZE, 0, 0);
}

// 1 when the toolbar exists (or the console has none to sit beside), 0
// when the thread should end.
static int toolbar_create(void)
{
    ToolbarState &t = toolbar_state;
    user32.EnumChildWindows(t.console, note_console_child, 0);
    if (!t.console_toolbar) {
        shell_error(MSG_TB_NO_CONSOLE_TOOLBAR);
        return 1;
    }
    DWORD style = (DWORD)user32.GetWindowLongA(t.console_toolbar, GWL_STYLE) | TOOLBAR_EXTRA_STYLE;
    t.toolbar = user32.CreateWindowExA(0, TOOLBARCLASSNAMEA, "MyWindow", style, 0, 0, 0, 0, t.console,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!t.toolbar) {
        shell_error(MSG_TB_NO_WINDOW);
        return 0;
    }
    user32.SendMessageA(t.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (!make_image_list()) {
        shell_error(MSG_TB_NO_IMAGES);
        return 0;
    }
    add_standard_images();
    user32.SendMessageA(t.toolbar, TB_SETPARENT, (WPARAM)t.master, 0);
    RECT r;
    user32.GetWindowRect(t.toolbar, &r);
    user32.SetWindowPos(t.toolbar, nullptr, t.large ? 357 : 293, 0, r.right - r.left, r.bottom - r.top,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    user32.UpdateWindow(t.toolbar);
    toolbar_load_bitmaps();
    toolbar_load_buttons(0);
    return 1;
}

static bool make_master(void)
{
    WNDCLASSA c;
    memset(&c, 0, sizeof c);
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = toolbar_master_proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = (HBRUSH)(COLOR_HIGHLIGHT + 1);
    c.lpszClassName = MASTER_CLASS;
    if (!user32.RegisterClassA(&c)) {
        shell_error(MSG_TB_NO_CLASS);
        return false;
    }
    toolbar_state.master = user32.CreateWindowExA(0, MASTER_CLASS, "Master", WS_OVERLAPPEDWINDOW, 0, 0,
                                                  800, 100, nullptr, nullptr, GetModuleHandleA(nullptr),
                                                  nullptr);
    return toolbar_state.master != nullptr;
}

static void thread_end(void)
{
    ToolbarState &t = toolbar_state;
    SetEvent(t.ready_event);
    toolbar_free_all();
    if (t.images)
        t.image_list_destroy(t.images);
    t.images = nullptr;
    t.toolbar = nullptr;
    t.master = nullptr;
    user32.UnregisterClassA(MASTER_CLASS, GetModuleHandleA(nullptr));
}

static DWORD WINAPI toolbar_thread(void *)
{
    ToolbarState &t = toolbar_state;
    t.large = display_dpi() >= DPI_LARGE;
    toolbar_clear_slots();
    if (!make_master())
        return 0;
    if (!bind_common_controls()) {
        thread_end();
        return 0;
    }
    while (t.console && user32.IsIconic(t.console))
        Sleep(MINIMISED_WAIT_MS);
    if (!t.console) {
        shell_error(MSG_TB_NO_CONSOLE);
    } else if (toolbar_create()) {
        SetEvent(t.ready_event);
        MSG m;
        while (user32.GetMessageA(&m, nullptr, 0, 0) > 0) {
            user32.TranslateMessage(&m);
            user32.DispatchMessageA(&m);
        }
    }
    thread_end();
    return 0;
}

static bool running_on_95(void)
{
    return (GetVersion() & 0x80000000u) != 0;
}

int toolbar_start(void)
{
    ToolbarState &t = toolbar_state;
    if (!running_on_95() || !bind_user32() || !bind_gdi32())
        return 0;
    if (!t.ready_event && !(t.ready_event = CreateEventA(nullptr, TRUE, FALSE, nullptr))) {
        shell_error(MSG_TB_NO_EVENT);
        return 1;
    }
    t.owner_process = GetCurrentProcessId();
    if (!t.help_file)
        t.help_file = strdup(rootdir_path("/etc/tamblet.hlp"));
    // Found here on the main thread, which keeps it for the message boxes
    // of both threads (on Windows 95 the search retitles the console).
    console_window();
    t.console = toolbar_console_seam.console_window();
    DWORD id;
    HANDLE thread = CreateThread(nullptr, THREAD_STACK, toolbar_thread, nullptr, 0, &id);
    if (thread)
        CloseHandle(thread);
    return 0;
}

int toolbar_access(void)
{
    ToolbarState &t = toolbar_state;
    if (!running_on_95()) {
        shell_error(MSG_TB_NOT_95);
        return 1;
    }
    if (!option_on(OPT_INTERACTIVE)) {
        shell_error(MSG_TB_NOT_INTERACTIVE);
        return 1;
    }
    // A forked copy has the owner's records but not its thread; no address
    // of the copy may reach the toolbar.
    if (t.owner_process != GetCurrentProcessId()) {
        shell_error(MSG_TB_OTHER_PROCESS);
        return 1;
    }
    if (!t.ready_event || WaitForSingleObject(t.ready_event, READY_WAIT_MS) != WAIT_OBJECT_0 || !t.master) {
        shell_error(MSG_TB_NO_ACCESS);
        return 1;
    }
    return 0;
}

int toolbar_call(ToolbarRequest *request)
{
    HWND master = toolbar_state.master;
    if (!master)
        return -1;
    // The thread may end while we wait; a window that has gone answers 0.
    return user32.SendMessageA(master, WM_TOOLBAR_CALL, 0, (LPARAM)request) ? 0 : -1;
}

bool toolbar_call_message(UINT message, LPARAM lp, LRESULT *result)
{
    if (message != WM_TOOLBAR_CALL)
        return false;
    ToolbarRequest *request = (ToolbarRequest *)lp;
    request->status = request->operation(request);
    *result = 1;
    return true;
}
