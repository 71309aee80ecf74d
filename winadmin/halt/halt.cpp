// halt: shuts Windows down, restarts it or logs the user off.  A window
// program without a console: it reports in message boxes.
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/users.h>
#include <windows.h>

static void show_failure(const char *tagged, int error)
{
    char text[512];
    snprintf(text, sizeof text, message_text(tagged), strerror(error));
    MessageBoxA(nullptr, text, nullptr, MB_SETFOREGROUND | MB_ICONWARNING);
}

static int usage(void)
{
    MessageBoxA(nullptr, catalog_text(0, "Usage: halt [-qrl]\n", "U"), message_text("0##Invalid Option"),
                MB_SETFOREGROUND | MB_ICONWARNING);
    return 2;
}

int main(int argc, char **argv)
{
    program_name = "halt";
    setlocale(LC_ALL, "");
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
    UINT flags = reboot ? EWX_REBOOT : logoff ? EWX_LOGOFF : EWX_SHUTDOWN;
    if (force)
        flags |= EWX_FORCE;
    // Windows 95 has no privileges; the high bit of the version marks it.
    if (!(GetVersion() & 0x80000000u) && !set_privilege("SeShutdownPrivilege", 1)) {
        show_failure("0##halt: Enabling Shutdown Privilege: %s", errno);
        return 1;
    }
    if (!ExitWindowsEx(flags, 0)) {
        show_failure("0##halt: ExitWindowsEx failed: %s", (int)GetLastError());
        return 1;
    }
    return 0;
}
