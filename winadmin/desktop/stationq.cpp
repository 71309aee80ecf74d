// stationq: prints the name of the process's window station, or with -d
// that of the thread's desktop.
#include <locale.h>
#include <stdio.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>

ErrorHook error_hook = fatal_message;

enum { OBJECT_NAME_SIZE = 100 };

static int usage(void)
{
    fputs(catalog_text(0, "Usage: stationq [-d]\n", "U"), stderr);
    return 2;
}

int main(int argc, char **argv)
{
    program_name = "stationq";
    setlocale(LC_ALL, "");
    bool desktop = false;
    int c;
    while ((c = getopt(argc, argv, "d")) != -1) {
        if (c != 'd')
            return usage();
        desktop = true;
    }
    if (optind < argc)
        return usage();
    HANDLE object = desktop ? (HANDLE)GetThreadDesktop(GetCurrentThreadId()) : (HANDLE)GetProcessWindowStation();
    if (!object) {
        errno_from_win32();
        error_report("!Getting handle");
    }
    char name[OBJECT_NAME_SIZE];
    DWORD needed;
    if (!GetUserObjectInformationA(object, UOI_NAME, name, sizeof name, &needed)) {
        errno_from_win32();
        error_report("!Getting name");
    }
    puts(name);
    return 0;
}
