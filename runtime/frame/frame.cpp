// The window-program frame: the entry point of window-subsystem programs,
// the instance set-up that runs before main, the clean-up at exit, the
// window class and the main window.
#include <stdlib.h>
#include <string.h>
#include "frame_impl.h"
#include <rt/fd.h>
#include <rt/startup.h>
#include <windows.h>

FrameInstance frame_instance;
HWND frame_main_window;
void *frame_ctl3d_library;
int frame_loop_at_exit;
HWND (*frame_create_main_window_hook)(void) = frame_create_main_window;

extern "C" void window_program_entry(void)
{
    exit_hook = frame_exit;
    frame_instance.module = GetModuleHandleA(nullptr);
    STARTUPINFOA info;
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    bool minimized = (info.dwFlags & STARTF_USESHOWWINDOW) && info.wShowWindow == SW_SHOWMINNOACTIVE;
    frame_instance.show_command = minimized ? SW_SHOWMINNOACTIVE : SW_SHOWDEFAULT;
    premain_hook = frame_init_instance;
    startup_in_exception_frame();
}

// The module's file name in a buffer that grows until the whole path fits.
static char *module_path_alloc(HMODULE module)
{
    for (DWORD size = MAX_PATH;; size *= 2) {
        char *path = (char *)malloc(size);
        if (!path)
            return nullptr;
        DWORD n = GetModuleFileNameA(module, path, size);
        if (n == 0) {
            free(path);
            return nullptr;
        }
        if (n < size - 1)
            return path;
        free(path);
        if (size >= 32768 * 2)
            return nullptr;
    }
}

// After the last "\\", up to the last "." of the whole path.
static char *base_without_extension(const char *path)
{
    const char *dot = strrchr(path, '.');
    const char *slash = strrchr(path, '\\');
    const char *start = slash ? slash + 1 : path;
    const char *end = dot && dot >= start ? dot : path + strlen(path);
    size_t n = (size_t)(end - start);
    char *name = (char *)malloc(n + 1);
    if (name) {
        memcpy(name, start, n);
        name[n] = 0;
    }
    return name;
}

extern "C" int frame_init_instance(void)
{
    for (int fd = 0; fd <= 2; fd++)
        fd_install(fd, FD_ABSENT);
    frame_instance.previous = nullptr;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    char *path = module_path_alloc((HMODULE)frame_instance.module);
    if (path) {
        frame_instance.program_name = base_without_extension(path);
        free(path);
    }
    if (!frame_register_class(1))
        return 0;
    frame_load_ctl3d();
    if (!frame_create_main_window_hook)
        return 1;
    HWND window = frame_create_main_window_hook();
    if (window && !IsWindow(window))
        return 0;
    frame_main_window = window;
    return 1;
}

extern "C" void frame_exit(int)
{
    if (frame_loop_at_exit)
        frame_message_loop();
    if (frame_main_window && IsWindow(frame_main_window))
        DestroyWindow(frame_main_window);
    frame_main_window = nullptr;
    frame_free_modeless_list();
    if (frame_ctl3d_library) {
        HMODULE lib = (HMODULE)frame_ctl3d_library;
        typedef BOOL(WINAPI * Unregister)(HINSTANCE);
        if (Unregister unregister = (Unregister)(void *)GetProcAddress(lib, "Ctl3dUnRegister"))
            unregister((HINSTANCE)frame_instance.module);
        FreeLibrary(lib);
        frame_ctl3d_library = nullptr;
    }
}

extern "C" unsigned short frame_register_class(int icon)
{
    HINSTANCE module = (HINSTANCE)frame_instance.module;
    // GetClassInfoEx returns the class atom, though declared as a BOOL.
    WNDCLASSEXA known;
    known.cbSize = sizeof known;
    if (BOOL atom = GetClassInfoExA(module, FRAME_CLASS_NAME, &known))
        return (unsigned short)atom;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = (WNDPROC)frame_window_proc;
    wc.cbClsExtra = 4;
    wc.cbWndExtra = 4;
    wc.hInstance = module;
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(icon));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)COLOR_WINDOW;   // a system colour index as the brush: 5
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = FRAME_CLASS_NAME;
    return RegisterClassA(&wc);
}

// The 3-D controls of old Windows: optional, and a missing library is fine.
extern "C" void frame_load_ctl3d(void)
{
    HMODULE lib = LoadLibraryA("ctl3d32.dll");
    if (!lib)
        return;
    typedef BOOL(WINAPI * Ctl3dCall)(HINSTANCE);
    Ctl3dCall reg = (Ctl3dCall)(void *)GetProcAddress(lib, "Ctl3dRegister");
    if (!reg) {
        FreeLibrary(lib);
        return;
    }
    frame_ctl3d_library = lib;
    reg((HINSTANCE)frame_instance.module);
    if (Ctl3dCall autosub = (Ctl3dCall)(void *)GetProcAddress(lib, "Ctl3dAutoSubclass"))
        autosub((HINSTANCE)frame_instance.module);
}

extern "C" HWND frame_create_main_window(void)
{
    FrameWindowRecord record = {};
    record.title = frame_instance.program_name ? frame_instance.program_name : "";
    record.x = record.y = record.width = record.height = CW_USEDEFAULT;
    return frame_create_window(&record, 0, SW_HIDE);
}

extern "C" HWND frame_create_window(const FrameWindowRecord *r, int paint, int show)
{
    HWND window = CreateWindowExA(0, FRAME_CLASS_NAME, r->title, r->style, r->x, r->y, r->width, r->height,
                                  r->parent, (HMENU)r->menu, (HINSTANCE)frame_instance.module, r->parameter);
    if (window) {
        ShowWindow(window, show);
        if (paint)
            UpdateWindow(window);
        else
            ValidateRect(window, nullptr);
    }
    return window;
}
