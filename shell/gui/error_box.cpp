// The error printer's message box, and the tests that decide whether a
// window may be shown at all.
#include "gui.h"
#include "gui_calls.h"
#include <rt/console.h>
#include <errno.h>
#include <string.h>

int gui_errors_allowed = 1;

void set_gui_errors(int flag)
{
    gui_errors_allowed = flag;
}

int console_window_hidden(void)
{
    HWND console = console_window();
    return console && !user32.IsWindowVisible(console);
}

int window_station_visible(void)
{
    USEROBJECTFLAGS flags;
    DWORD size;
    HWINSTA station = user32.GetProcessWindowStation();
    if (!station || !user32.GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, &size))
        return 1;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

static bool box_wanted(void)
{
    return window_station_visible() && (option_on(OPT_GUIERROR) || console_window_hidden());
}

int gui_error_box(ExecContext *context, int with_error_text, int saved_errno, const char *format,
                  va_list args)
{
    // Without user32 there is no box to show: the console gets the text.
    if (!bind_user32() || !box_wanted())
        return GUI_BOX_DECLINED;
    if (!gui_errors_allowed)
        return 0;
    char text[ERROR_BOX_TEXT_MAX];
    error_box_text(text, context, with_error_text, saved_errno, format, args);
    // A box that could not be made (no desktop to show it on) has told no
    // one: the console gets the text instead.  Windows answers 0 then,
    // Wine -1.
    int answer = user32.MessageBoxA(console_window(), text, "Korn Shell Error",
                                    MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return answer > 0 ? 0 : GUI_BOX_DECLINED;
}

void gui_install(void)
{
    gui_error_hook = gui_error_box;
}

static int print_uncounted(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int r = shell_print(format, args);
    va_end(args);
    return r;
}

void report_no_memory(void)
{
    print_uncounted(MSG_NO_MEMORY, strerror(ENOMEM));
}
