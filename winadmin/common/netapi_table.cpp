// The netapi32 entry points of the account programs, bound on first use.
#include "netapi.h"
#include <stdlib.h>
#include <rt/report.h>

#define NET_ROW(fn) { #fn, nullptr }
DllEntry net_api_table[NET_API_ENTRY_COUNT + 1] = {
    NET_ROW(NetGetDCName), NET_ROW(NetUserGetInfo), NET_ROW(NetApiBufferFree),
    NET_ROW(NetUserEnum), NET_ROW(NetUserAdd), NET_ROW(NetUserGetGroups),
    NET_ROW(NetUserGetLocalGroups), NET_ROW(NetUserDel), NET_ROW(NetUserSetInfo),
    NET_ROW(NetGroupEnum), NET_ROW(NetGroupAdd), NET_ROW(NetGroupDel),
    NET_ROW(NetGroupSetInfo), NET_ROW(NetGroupGetInfo), NET_ROW(NetLocalGroupEnum),
    NET_ROW(NetLocalGroupAdd), NET_ROW(NetLocalGroupDel), NET_ROW(NetLocalGroupSetInfo),
    NET_ROW(NetLocalGroupGetInfo), NET_ROW(NetLocalGroupGetMembers), NET_ROW(NetGroupGetUsers),
    NET_ROW(NetGroupAddUser), NET_ROW(NetGroupDelUser), NET_ROW(NetUserSetGroups),
    NET_ROW(NetLocalGroupAddMembers), NET_ROW(NetLocalGroupDelMembers),
    { nullptr, nullptr },
};
#undef NET_ROW

// The loader leaves the rows before a missing entry bound; a program
// must see either the whole table or nothing of it.
int net_api_load(void)
{
    if (load_dll_entries("netapi32.dll", net_api_table))
        return 1;
    for (DllEntry *e = net_api_table; e->name; e++)
        e->address = nullptr;
    return 0;
}

void net_api_load_or_exit(void)
{
    if (!net_api_load()) {
        error_report("0##Network API entry points not available");
        exit(1);
    }
}

void net_api_free(void *buffer)
{
    typedef unsigned long(__stdcall * FreeFn)(void *);
    FreeFn free_buffer = (FreeFn)net_api_table[NET_ENTRY_NetApiBufferFree].address;
    if (buffer && free_buffer)
        free_buffer(buffer);
}
