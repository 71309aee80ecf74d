// service: lists, starts, stops, pauses, continues, interrogates and
// describes the services and drivers of this computer or of a server,
// through the service control manager.  It names itself in no message,
// and every reported failure ends it with status 1.
#include "netapi.h"
#include "service.h"
#include <errno.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>

ErrorHook error_hook = fatal_message;

enum { SERVICE_NAME_BUFFER = 256, ENUM_BUFFER = 10800 };

static SC_HANDLE manager;

static int usage(void)
{
    fputs(catalog_text(0,
                       "Usage:\tservice [-S \\\\server-name|-D domainname] keyword servicename [args ...]\n"
                       "\tservice [-S \\\\server-name|-D domainname] enum\n"
                       "\tservice [-S \\\\server-name|-D domainname] enumdriver\n",
                       "U"),
          stderr);
    return 2;
}

// Reports the last system error with a message beginning with "!"; the
// reporter ends the program.
[[noreturn]] static void fail(const char *format, const char *name = nullptr)
{
    errno_from_win32();
    error_report(format, name);
    exit(1);
}

static void print_status(const SERVICE_STATUS &s)
{
    printf("Service Type:\t%s\n", flag_names(service_types, s.dwServiceType));
    printf("Current State:\t%s\n", value_name(service_states, s.dwCurrentState));
    printf("Controls Accepted:\t%s\n", flag_names(service_controls, s.dwControlsAccepted));
    if (s.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR)
        printf("Service Specific Error:\t%d\n", (int)s.dwServiceSpecificExitCode);
    else if (s.dwWin32ExitCode != 0)
        printf("Exit Code:\t%d (%s)\n", (int)s.dwWin32ExitCode, strerror((int)s.dwWin32ExitCode));
    printf("Check Point:\t%d\n", (int)s.dwCheckPoint);
    printf("Wait Hint:\t%d\n", (int)s.dwWaitHint);
}

static void print_config(const QUERY_SERVICE_CONFIGA &c)
{
    printf("Start Type:\t%s\n", value_name(service_start_types, c.dwStartType));
    printf("Error Control:\t%s\n", value_name(service_error_controls, c.dwErrorControl));
    printf("Path:\t\t%s\n", c.lpBinaryPathName ? c.lpBinaryPathName : "");
    if (c.lpLoadOrderGroup && *c.lpLoadOrderGroup) {
        printf("Load Ordering Group:\t%s\n", c.lpLoadOrderGroup);
        printf("Tag Id:\t%d\n", (int)c.dwTagId);
    }
    for (const char *d = c.lpDependencies; d && *d; d += strlen(d) + 1)
        printf("Dependency:\t%s\n", d);
    printf("Service Start Name:\t%s\n", c.lpServiceStartName ? c.lpServiceStartName : "");
}

// Any number of services: the manager hands them over a buffer at a time,
// says how much more it needs, and moves the resume handle past what it
// gave.  Wine gives the first buffer's worth again and again without
// moving the handle: an answer that does not move it is dropped and asked
// for again in a buffer of the size needed (docs/platform.md).
static int enumerate(DWORD types)
{
    enum { LARGEST_BUFFER = 64 << 20 };
    DWORD size = ENUM_BUFFER, resume = 0;
    bool first = true;
    for (;;) {
        ENUM_SERVICE_STATUSA *list = (ENUM_SERVICE_STATUSA *)malloc(size);
        if (!list)
            error_report("Insufficient memory");
        DWORD needed = 0, count = 0, asked_from = resume;
        BOOL done = EnumServicesStatusA(manager, types, SERVICE_STATE_ALL, list, size, &needed, &count, &resume);
        if (!done && GetLastError() != ERROR_MORE_DATA)
            fail("!EnumServicesStatus");
        if (done || resume != asked_from) {
            for (DWORD i = 0; i < count; i++) {
                if (!first)
                    putchar('\n');
                first = false;
                printf("%s:\nName:\t\t%s\n", list[i].lpServiceName, list[i].lpDisplayName);
                print_status(list[i].ServiceStatus);
            }
        } else {
            resume = asked_from;
            if (needed == 0 || size >= LARGEST_BUFFER) {
                SetLastError(ERROR_MORE_DATA);
                fail("!EnumServicesStatus");
            }
            size = needed > LARGEST_BUFFER - size ? (DWORD)LARGEST_BUFFER : size + needed;
        }
        free(list);
        if (done)
            return 0;
    }
}

static void query(SC_HANDLE service, const char *key_name, const char *shown)
{
    char display[SERVICE_NAME_BUFFER];
    DWORD length = sizeof display;
    if (GetServiceDisplayNameA(manager, key_name, display, &length))
        printf("Name:\t\t%s\n", display);
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status))
        fail("!Querying service \"%s\"", shown);
    print_status(status);
    DWORD needed = 0;
    QueryServiceConfigA(service, nullptr, 0, &needed);
    QUERY_SERVICE_CONFIGA *config = needed ? (QUERY_SERVICE_CONFIGA *)malloc(needed) : nullptr;
    if (needed && !config)
        error_report("Insufficient memory");
    if (!config || !QueryServiceConfigA(service, config, needed, &needed))
        fail("!Querying service configuration \"%s\"", shown);
    print_config(*config);
    free(config);
}

struct Keyword {
    const char *name;
    DWORD access;
    DWORD control;          // for ControlService; 0 for the others
    const char *failure;
};

static const Keyword keywords[] = {
    { "start", SERVICE_START, 0, "!Starting service \"%s\"" },
    { "stop", SERVICE_STOP, SERVICE_CONTROL_STOP, "!Stopping service \"%s\"" },
    { "query", SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS, 0, nullptr },
    { "pause", SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_PAUSE, "!Pausing service \"%s\"" },
    { "continue", SERVICE_PAUSE_CONTINUE, SERVICE_CONTROL_CONTINUE, "!Continuing service \"%s\"" },
    { "interrogate", SERVICE_INTERROGATE, SERVICE_CONTROL_INTERROGATE, "!Interrogating service \"%s\"" },
};

static const Keyword *find_keyword(const char *name)
{
    for (const Keyword &k : keywords)
        if (strcasecmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

// A display name ("Print Spooler") stands for the service of that key
// name ("Spooler"); any other name is taken as the key name.
static const char *key_name_of(const char *name, char *buffer, DWORD size)
{
    return GetServiceKeyNameA(manager, name, buffer, &size) ? buffer : name;
}

static int act(const Keyword &k, const char *name, int argc, char **argv)
{
    char key[SERVICE_NAME_BUFFER];
    const char *key_name = key_name_of(name, key, sizeof key);
    SC_HANDLE service = OpenServiceA(manager, key_name, k.access);
    if (!service)
        fail("!Open service \"%s\"", name);
    if (!k.failure) {
        query(service, key_name, name);
    } else if (!k.control) {
        if (!StartServiceA(service, (DWORD)argc, (const char **)argv))
            fail(k.failure, name);
    } else {
        SERVICE_STATUS status;
        if (!ControlService(service, k.control, &status))
            fail(k.failure, name);
    }
    CloseServiceHandle(service);
    return 0;
}

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    const char *server_option = nullptr, *domain_option = nullptr;
    int c;
    while ((c = getopt(argc, argv, "S:D:")) != -1) {
        if (c == 'S')
            server_option = optarg;
        else if (c == 'D')
            domain_option = optarg;
        else
            return usage();
    }
    wchar_t *wide_server = nullptr;
    if (!resolve_server(server_option, domain_option, &wide_server))
        return 1;
    char *server = wide_server ? to_narrow_or_exit(wide_server) : nullptr;
    if (optind == argc)
        return usage();
    const char *word = argv[optind++];
    bool listing = strcasecmp(word, "enum") == 0 || strcasecmp(word, "enumdriver") == 0;
    const Keyword *k = listing ? nullptr : find_keyword(word);
    if (!listing && (!k || optind == argc))
        return usage();
    manager = OpenSCManagerA(server, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager)
        fail("!OpenSCManager");
    int status = listing ? enumerate(strcasecmp(word, "enum") == 0 ? SERVICE_WIN32 : SERVICE_DRIVER)
                         : act(*k, argv[optind], argc - optind - 1, argv + optind + 1);
    CloseServiceHandle(manager);
    free(server);
    return status;
}
