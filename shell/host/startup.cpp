// The start-up steps that consult Windows and the platform options of the
// sh command line.
#include "../shell.h"
#include "host.h"
#include "../gui/gset.h"
#include <rt/console.h>
#include <rt/message.h>
#include <rt/users.h>
#include <rt/win32.h>
#include <stdlib.h>
#include <string.h>
#include <sys/times.h>
#include <unistd.h>
#include <windows.h>

unsigned char windows95;

// What -0, -R and -T record; the shell does nothing more with them.
static char *zero_path;
static unsigned long start_address;
static int t_count;

enum { USER_NAME_MAX = 99 };

// user32 is bound on first use: importing it would load it in every run.
static DllEntry user32_entries[] = { { "ShowWindow", nullptr }, { nullptr, nullptr } };

static void hide_console_window(void)
{
    HWND window = console_window();
    if (!window || !load_dll_entries("user32.dll", user32_entries))
        return;
    auto show = (BOOL(WINAPI *)(HWND, int))user32_entries[0].address;
    show(window, SW_HIDE);
}

static const char *host_file_name(const char *text)
{
    static char *form;
    free(form);
    form = save_string(text);
    host_path_form(form);
    return form;
}

void win32_startup(void)
{
    windows95 = (GetVersion() & 0x80000000u) != 0;
    struct tms t;
    times(&t);
    host_set_error_mode(option_on(OPT_CRITERROR));
    // The runtime's bound GetUserNameA, with room for a long name (getlogin
    // keeps 15 characters).
    char name[USER_NAME_MAX + 1];
    unsigned long size = sizeof name;
    if (security_calls.get_user_name(name, &size))
        var_set_text(var_lookup("LOGNAME", 0), 0, name);
    variable_seams.title_changed = set_console_title;
    variable_seams.host_file_name = host_file_name;
}

void ppid_login(void)
{
    if (parent_pid == 0)
        option_set(&option_flags[OPT_LOGIN], 1);
}

// The saved settings come with the GUI extensions; the console toolbar
// starts here (on Windows 95 only).
void interactive_startup(void)
{
    if (!option_on(OPT_INTERACTIVE))
        return;
    restore_saved_options();
    set_console_title();
    toolbar_start();
}

int platform_option(int letter, const char *argument)
{
    switch (letter) {
    case '0':
        if (!argument)
            shell_usage();
        free(zero_path);
        zero_path = save_string(argument);
        return 1;
    case 'H':
        hide_console_window();
        return 0;
    case 'R':
        if (argument && argument[0] != '-') {
            char *end;
            unsigned long value = strtoul(argument, &end, 16);
            if (end != argument && !*end) {
                start_address = value;
                return 1;
            }
        }
        start_address = 0;
        return 0;
    case 'T':
        t_count++;
        return 0;
    default:
        return -1;
    }
}

void shell_usage(void)
{
    stderr_text(message_text(MSG_USAGE));
    exit(1);
}

void refuse_top_exit(void)
{
    if (getppid() != 0 || interactive_top)
        return;
    interactive_top = 1;
    fatal_error(MSG_TOP_LEVEL_EXIT);
}
