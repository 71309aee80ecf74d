// halt: shuts Windows down, restarts it or logs the user off.  A window
// program without a console: it reports in message boxes.
#include "halt.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/users.h>
#include <windows.h>

HaltCalls halt_calls = {
    set_privilege,
    (int(__stdcall *)(unsigned, unsigned long))ExitWindowsEx,
    (int(__stdcall *)(void *, const char *, const char *, unsigned))MessageBoxA,
    (unsigned long(__stdcall *)(void))GetVersion,
    (unsigned long(__stdcall *)(void))GetLastError,
};

static const unsigned BOX_STYLE = MB_SETFOREGROUND | MB_ICONWARNING;

static void show_failure(const char *tagged, int error)
{
    char text[512];
    snprintf(text, sizeof text, message_text(tagged), strerror(error));
    halt_calls.message_box(nullptr, text, nullptr, BOX_STYLE);
}

static int usage(void)
{
    halt_calls.message_box(nullptr, catalog_text(0, "Usage: halt [-qrl]\n", "U"), "Invalid Option", BOX_STYLE);
    return 2;
}

int halt_run(int argc, char **argv)
{
    opterr = 0;   // no standard error to print getopt's messages on
    bool reboot = false, logoff = false, force = false;
    int c;
    while ((c = getopt(argc, argv, "lqr")) != -1) {
        switch (c) {
        case 'l': logoff = true; break;
        case 'q': force = true; break;
        case 'r': reboot = true; break;
        default: return usage();
        }
    }
    if (optind < argc)
        return usage();
    unsigned flags = reboot ? EWX_REBOOT : logoff ? EWX_LOGOFF : EWX_SHUTDOWN;
    if (force)
        flags |= EWX_FORCE;
    // Windows 95 has no privileges; the high bit of the version marks it.
    if (!(halt_calls.get_version() & 0x80000000u) && !halt_calls.set_privilege("SeShutdownPrivilege", 1)) {
        show_failure("0##halt: Enabling Shutdown Privilege: %s", errno);
        return 1;
    }
    if (!halt_calls.exit_windows(flags, 0)) {
        show_failure("0##halt: ExitWindowsEx failed: %s", (int)halt_calls.last_error());
        return 1;
    }
    return 0;
}
