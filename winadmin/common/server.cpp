// The server every network call addresses, from -S or -D.
#include "netapi.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/report.h>

typedef unsigned long(__stdcall *GetDcNameFn)(const wchar_t *server, const wchar_t *domain,
                                               unsigned char **buffer);

// "//host" is written as a Unix user writes it; the network functions want
// the UNC prefix.
static wchar_t *server_from_option(const char *name)
{
    size_t n = strlen(name);
    char *copy = (char *)malloc(n + 1);
    if (!copy)
        return nullptr;
    memcpy(copy, name, n + 1);
    if (copy[0] == '/')
        copy[0] = '\\';
    if (copy[0] && copy[1] == '/')
        copy[1] = '\\';
    wchar_t *wide = to_wide_alloc(copy);
    free(copy);
    return wide;
}

// The domain's controller, in a copy of our own: the system's buffer is
// freed here.
static wchar_t *domain_controller(const char *domain)
{
    if (!net_api_load()) {
        error_report("0##Network API entry points not available");
        return nullptr;
    }
    wchar_t *wide_domain = to_wide_or_exit(domain);
    unsigned char *buffer = nullptr;
    GetDcNameFn get_dc = (GetDcNameFn)net_api_table[NET_ENTRY_NetGetDCName].address;
    unsigned long status = get_dc(nullptr, wide_domain, &buffer);
    free(wide_domain);
    if (status == NET_OK && !buffer)
        status = ENOMEM;
    if (status != NET_OK) {
        net_api_free(buffer);
        net_report(status, "0##!Domain \"%s\"", domain);
        return nullptr;
    }
    char *narrow = to_narrow_or_exit((const wchar_t *)buffer);
    net_api_free(buffer);
    wchar_t *server = to_wide_or_exit(narrow);
    free(narrow);
    return server;
}

int resolve_server(const char *server_option, const char *domain_option, wchar_t **server)
{
    *server = nullptr;
    if (server_option && domain_option) {
        error_report("0##-D and -S options are mutually exclusive");
        return 0;
    }
    if (server_option) {
        *server = server_from_option(server_option);
        if (!*server) {
            error_report("0##Insufficient memory");
            return 0;
        }
        return 1;
    }
    if (domain_option) {
        *server = domain_controller(domain_option);
        return *server != nullptr;
    }
    return 1;
}

const char *server_label(const wchar_t *server)
{
    static char *label;
    free(label);
    label = to_narrow_or_exit(server);
    return label;
}
