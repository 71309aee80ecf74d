// domain: the domain of a workstation, the current user's logon domain, a
// domain's controllers, and the computers of a domain.  Every failure
// ends the program with status 1.
#include "netapi.h"
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>
#include <lm.h>

ErrorHook error_hook = fatal_message;

enum {
    ASK_CONTROLLER = 0x1,     // -s
    ASK_ANY_CONTROLLER = 0x2, // -a
    ASK_WORKSTATION = 0x4,    // -w
    ASK_LOGON = 0x8,          // -l
    ASK_BACKUPS = 0x10,       // -b
    ASK_COMPUTERS = 0x20      // -c
};

struct DomainRequest {
    wchar_t *server;
    unsigned asked;
    int detail;               // how many times -d was given
};

static int usage(void)
{
    fputs(message_text("0##Usage:\tdomain [-S \\\\server-name|-D domainname] [-sabc] [domain ...]\n"
                       "\tdomain [-S \\\\server-name|-D domainname] -w [workstation ...]\n"
                       "\tdomain [-S \\\\server-name|-D domainname] -l\n"),
          stderr);
    return 2;
}

// The LAN group of a computer (NULL: the addressed one), in new memory.
static wchar_t *workstation_domain(const DomainRequest *request, const char *computer)
{
    wchar_t *name = computer ? to_wide_or_exit(computer) : nullptr;
    unsigned char *buffer = nullptr;
    DWORD status = net_call(NetWkstaGetInfo, name ? name : request->server, 100, &buffer);
    free(name);
    const WKSTA_INFO_100 *info = (const WKSTA_INFO_100 *)buffer;
    if (status == NET_OK && !info)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK) {
        if (computer || request->server)
            net_report(status, "0##!Getting workstation information for \"%s\"",
                       computer ? computer : server_label(request->server));
        net_report(status, "0##!Getting workstation information the local machine");
    }
    char *narrow = to_narrow_or_exit(info->wki100_langroup);
    net_api_free(buffer);
    wchar_t *domain = to_wide_or_exit(narrow);
    free(narrow);
    return domain;
}

typedef NET_API_STATUS(WINAPI *ControllerFn)(LPCWSTR server, LPCWSTR domain, LPBYTE *buffer);

static void print_controller(const DomainRequest *request, ControllerFn ask, const wchar_t *domain,
                             const char *message)
{
    unsigned char *buffer = nullptr;
    DWORD status = net_call(ask, request->server, domain, &buffer);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK) {
        char *name = to_narrow_or_exit(domain);
        net_report(status, message, name);
    }
    print_wide("%s\n", (const wchar_t *)buffer);
    net_api_free(buffer);
}

static void print_logon_domain(const char *operand)
{
    if (operand)
        error_report("0##User \"%s\": -l option can't ask about other users", operand);
    unsigned char *buffer = nullptr;
    DWORD status = net_call(NetWkstaUserGetInfo, nullptr, 1, &buffer);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK)
        net_report(status, "0##!Getting workstation user information");
    print_wide("%s\n", ((const WKSTA_USER_INFO_1 *)buffer)->wkui1_logon_domain);
    net_api_free(buffer);
}

// The browser's list has no resume handle: it is asked for whole.
static void print_computers(const DomainRequest *request, const wchar_t *domain, DWORD type)
{
    unsigned long status = net_list_whole(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return net_call(NetServerEnum, request->server, 101, buffer, MAX_PREFERRED_LENGTH, read, total, type, domain,
                                 nullptr);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const SERVER_INFO_101 *computers = (const SERVER_INFO_101 *)buffer;
            for (unsigned long i = 0; i < count; i++) {
                char *name = to_narrow_or_exit(computers[i].sv101_name);
                printf("\\\\%s", name);
                if (request->detail)
                    printf("\t%08lx", (unsigned long)computers[i].sv101_type);
                fputs("\n", stdout);
                free(name);
            }
        });
    if (status != NET_OK)
        net_report(status, "0##!Enumerating domain members");
}

static void answer(const DomainRequest *request, const char *operand)
{
    wchar_t *domain = nullptr;
    if (request->asked & (ASK_CONTROLLER | ASK_ANY_CONTROLLER | ASK_BACKUPS | ASK_COMPUTERS))
        domain = operand ? to_wide_or_exit(operand) : workstation_domain(request, nullptr);
    if (request->asked & ASK_CONTROLLER)
        print_controller(request, (ControllerFn)net_api_table[NET_ENTRY_NetGetDCName].address, domain,
                         "0##!Getting domain controller for domain \"%s\"");
    if (request->asked & ASK_ANY_CONTROLLER)
        print_controller(request, NetGetAnyDCName, domain, "0##!Getting any domain controller for domain \"%s\"");
    if (request->asked & ASK_WORKSTATION) {
        wchar_t *group = workstation_domain(request, operand);
        print_wide("%s\n", group);
        free(group);
    }
    if (request->asked & ASK_LOGON)
        print_logon_domain(operand);
    DWORD every = request->detail > 1 ? MAXDWORD : 0;
    if (request->asked & ASK_BACKUPS)
        print_computers(request, domain, every ? every : SV_TYPE_DOMAIN_BAKCTRL);
    if (request->asked & ASK_COMPUTERS)
        print_computers(request, domain, MAXDWORD);
    free(domain);
}

int main(int argc, char **argv)
{
    program_name = "domain";
    setlocale(LC_ALL, "");
    net_api_load_or_exit();
    DomainRequest request = {};
    const char *server_option = nullptr, *domain_option = nullptr;
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "dwlsabcS:D:")) != -1) {
        switch (c) {
        case 'd': request.detail++; break;
        case 'w': request.asked |= ASK_WORKSTATION; break;
        case 'l': request.asked |= ASK_LOGON; break;
        case 's': request.asked |= ASK_CONTROLLER; break;
        case 'a': request.asked |= ASK_ANY_CONTROLLER; break;
        case 'b': request.asked |= ASK_BACKUPS; break;
        case 'c': request.asked |= ASK_COMPUTERS; break;
        case 'S': server_option = optarg; break;
        case 'D': domain_option = optarg; break;
        default: return usage();
        }
    }
    if (!resolve_server(server_option, domain_option, &request.server))
        return 1;
    if (!request.asked)
        request.asked = ASK_WORKSTATION;
    if (optind >= argc)
        answer(&request, nullptr);
    for (int i = optind; i < argc; i++)
        answer(&request, argv[i]);
    return 0;
}
