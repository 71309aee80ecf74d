// desktop: lists the desktops of the window station, creates a desktop
// with the Windows shell running in it, switches to a desktop, or prints
// the name of the current one.
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>

enum { OBJECT_NAME_SIZE = 100 };

static int usage(void)
{
    fputs(catalog_text(0, "Usage: desktop [-c desktop-name] [-l] [desktop-name]\n", "U"), stderr);
    return 2;
}

// Reports a failed call with the system's text: 1.
static int failed(const char *format, const char *name = nullptr)
{
    errno_from_win32();
    error_report(format, name);
    return 1;
}

static BOOL CALLBACK print_desktop(LPSTR name, LPARAM)
{
    printf("%s\n", name);
    return TRUE;
}

static int list_desktops(void)
{
    HWINSTA station = GetProcessWindowStation();
    if (!station)
        return failed("!GetProcessWindowStation");
    if (!EnumDesktopsA(station, print_desktop, 0))
        return failed("!EnumDesktops");
    return 0;
}

// The shell is taken from the Windows directory by its full path: a
// search would try the program's and the current directory first, where
// anyone could have put an explorer.exe.
static char *explorer_path(void)
{
    static const char EXPLORER[] = "\\explorer.exe";
    UINT n = GetWindowsDirectoryA(nullptr, 0);
    char *path = n ? (char *)malloc(n + sizeof EXPLORER) : nullptr;
    if (!path)
        return nullptr;
    UINT got = GetWindowsDirectoryA(path, n);
    if (got == 0 || got >= n) {
        free(path);
        return nullptr;
    }
    if (got > 0 && path[got - 1] == '\\')
        path[--got] = 0;
    strcpy(path + got, EXPLORER);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        free(path);
        return nullptr;
    }
    return path;
}

static int create_desktop(char *name)
{
    char *explorer = explorer_path();
    if (!explorer)
        return failed("!Can't find explorer");
    int result = 0;
    HDESK desk = CreateDesktopA(name, nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
    if (!desk) {
        result = failed("!Creating desktop \"%s\"", name);
    } else {
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        si.lpDesktop = name;
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(explorer, nullptr, nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                            &si, &pi)) {
            result = failed("!CreateProcess");
        } else {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            // The shell holds the desktop from here on; give it time to open it.
            sleep(2);
        }
        CloseDesktop(desk);
    }
    free(explorer);
    return result;
}

static int switch_desktop(const char *name)
{
    HDESK desk = OpenDesktopA(name, 0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!desk)
        return failed("!Open Desktop \"%s\"", name);
    int result = SwitchDesktop(desk) ? 0 : failed("!Switch to desktop \"%s\"", name);
    CloseDesktop(desk);
    return result;
}

static int print_current(void)
{
    HDESK desk = GetThreadDesktop(GetCurrentThreadId());
    if (!desk)
        return failed("!Getting handle");
    char name[OBJECT_NAME_SIZE];
    DWORD needed;
    if (!GetUserObjectInformationA(desk, UOI_NAME, name, sizeof name, &needed))
        return failed("!Getting name");
    puts(name);
    return 0;
}

int main(int argc, char **argv)
{
    program_name = "desktop";
    setlocale(LC_ALL, "");
    bool list = false;
    char *create = nullptr;
    int c;
    while ((c = getopt(argc, argv, "c:l")) != -1) {
        if (c == 'l')
            list = true;
        else if (c == 'c')
            create = optarg;
        else
            return usage();
    }
    if (argc - optind > 1)
        return usage();
    const char *target = optind < argc ? argv[optind] : nullptr;
    int status = 0;
    if (list)
        status |= list_desktops();
    if (create)
        status |= create_desktop(create);
    if (target)
        status |= switch_desktop(target);
    if (!list && !create && !target)
        status |= print_current();
    return status;
}
