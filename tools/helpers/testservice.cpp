// Test helper: a Windows service that logs what it is asked to do.
//   testservice install NAME DISPLAY LOG [COUNT]   registers the service (demand
//       start) as "testservice run LOG"; with COUNT also NAME1 .. NAMECOUNT
//       with DISPLAY and the number as display names
//   testservice remove NAME [COUNT]                 deletes them again
//   testservice run LOG                             (what the manager starts)
// Running, it appends a line to LOG for each event: "start" with its
// arguments, "pause", "continue", "interrogate", "stop"; it accepts stop,
// pause and continue.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char *log_path;
static SERVICE_STATUS_HANDLE status_handle;
static SERVICE_STATUS status;
static HANDLE stopped;

// Win32 directly: the service's threads are not the runtime's main thread.
static void log_line(const char *text)
{
    HANDLE f = CreateFileA(log_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(f, text, (DWORD)strlen(text), &written, nullptr);
    WriteFile(f, "\n", 1, &written, nullptr);
    CloseHandle(f);
}

static void set_state(DWORD state)
{
    status.dwCurrentState = state;
    SetServiceStatus(status_handle, &status);
}

static DWORD WINAPI handler(DWORD control, DWORD, void *, void *)
{
    switch (control) {
    case SERVICE_CONTROL_STOP:
        log_line("stop");
        set_state(SERVICE_STOP_PENDING);
        SetEvent(stopped);
        return NO_ERROR;
    case SERVICE_CONTROL_PAUSE:
        log_line("pause");
        set_state(SERVICE_PAUSED);
        return NO_ERROR;
    case SERVICE_CONTROL_CONTINUE:
        log_line("continue");
        set_state(SERVICE_RUNNING);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        log_line("interrogate");
        SetServiceStatus(status_handle, &status);
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

static void WINAPI service_main(DWORD argc, char **argv)
{
    status_handle = RegisterServiceCtrlHandlerExA(argc ? argv[0] : "", handler, nullptr);
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwControlsAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    stopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    char line[1024] = "start";
    for (DWORD i = 1; i < argc; i++) {
        strncat(line, " ", sizeof line - strlen(line) - 1);
        strncat(line, argv[i], sizeof line - strlen(line) - 1);
    }
    log_line(line);
    set_state(SERVICE_RUNNING);
    WaitForSingleObject(stopped, INFINITE);
    set_state(SERVICE_STOPPED);
}

static int install(const char *name, const char *display, const char *log, int count)
{
    char self[MAX_PATH], command[3 * MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    snprintf(command, sizeof command, "\"%s\" run \"%s\"", self, log);
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
    if (!manager)
        return 1;
    int failures = 0;
    for (int i = 0; i <= count; i++) {
        char n[256], d[256];
        snprintf(n, sizeof n, i ? "%s%d" : "%s", name, i);
        snprintf(d, sizeof d, i ? "%s %d" : "%s", display, i);
        SC_HANDLE s = CreateServiceA(manager, n, d, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
        if (s)
            CloseServiceHandle(s);
        else
            failures++;
    }
    CloseServiceHandle(manager);
    return failures != 0;
}

static int remove_services(const char *name, int count)
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return 1;
    for (int i = 0; i <= count; i++) {
        char n[256];
        snprintf(n, sizeof n, i ? "%s%d" : "%s", name, i);
        if (SC_HANDLE s = OpenServiceA(manager, n, DELETE)) {
            DeleteService(s);
            CloseServiceHandle(s);
        }
    }
    CloseServiceHandle(manager);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 5 && strcmp(argv[1], "install") == 0)
        return install(argv[2], argv[3], argv[4], argc > 5 ? atoi(argv[5]) : 0);
    if (argc >= 3 && strcmp(argv[1], "remove") == 0)
        return remove_services(argv[2], argc > 3 ? atoi(argv[3]) : 0);
    if (argc == 3 && strcmp(argv[1], "run") == 0) {
        log_path = argv[2];
        char empty[] = "";
        SERVICE_TABLE_ENTRYA table[] = { { empty, service_main }, { nullptr, nullptr } };
        return StartServiceCtrlDispatcherA(table) ? 0 : 1;
    }
    fputs("usage: testservice install NAME DISPLAY LOG [COUNT] | remove NAME [COUNT] | run LOG\n", stderr);
    return 2;
}
