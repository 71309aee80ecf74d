// Listing groups with their members: global groups at level 2, local
// groups at level 1.
#include "teamshow.h"
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
#include <lm.h>

static bool printed_any;

static void print_member(const TeamshowRequest *request, const wchar_t *name)
{
    print_wide(request->style == STYLE_MEMBERS ? "%s\n" : "Member:\t\t\t%s\n", name);
}

static void print_global_members(const TeamshowRequest *request, const wchar_t *group)
{
    DWORD_PTR resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetGroupGetUsers, request->server, group, 0, buffer, NET_ENUM_BUFFER, read, total,
                                             &resume);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const GROUP_USERS_INFO_0 *users = (const GROUP_USERS_INFO_0 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_member(request, users[i].grui0_name);
        });
    if (status != NET_OK)
        net_report(status, "0##!Enumerating group members on server \"%s\"", server_label(request->server));
}

static void print_local_members(const TeamshowRequest *request, const wchar_t *group)
{
    DWORD_PTR resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetLocalGroupGetMembers, request->server, group, 2, buffer, NET_ENUM_BUFFER, read,
                                                    total, &resume);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const LOCALGROUP_MEMBERS_INFO_2 *members = (const LOCALGROUP_MEMBERS_INFO_2 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_member(request, members[i].lgrmi2_domainandname);
        });
    if (status != NET_OK)
        net_report(status, "0##!Enumerating local group members on server \"%s\"",
                   server_label(request->server));
}

static void print_group(const TeamshowRequest *request, const wchar_t *name, const wchar_t *comment,
                        bool global)
{
    if (request->style == STYLE_BRIEF) {
        char *n = to_narrow_or_exit(name), *c = to_narrow_or_exit(comment);
        printf("%-12s\t%s\n", n, c);
        free(n);
        free(c);
        return;
    }
    if (request->style == STYLE_FULL) {
        if (printed_any)
            fputs("\n", stdout);
        print_wide("Group Name:\t\t%s\n", name);
        print_wide("Comment:\t\t%s\n", comment);
    }
    printed_any = true;
    if (global)
        print_global_members(request, name);
    else
        print_local_members(request, name);
}

static int list_global_groups(const TeamshowRequest *request)
{
    DWORD_PTR resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetGroupEnum, request->server, 2, buffer, NET_ENUM_BUFFER, read, total, &resume);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const GROUP_INFO_2 *groups = (const GROUP_INFO_2 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_group(request, groups[i].grpi2_name, groups[i].grpi2_comment, true);
        });
    if (status == NET_OK)
        return 0;
    net_report(status, "0##!Enumerating groups on server \"%s\"", server_label(request->server));
    return 1;
}

static int list_local_groups(const TeamshowRequest *request)
{
    DWORD_PTR resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetLocalGroupEnum, request->server, 1, buffer, NET_ENUM_BUFFER, read, total, &resume);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const LOCALGROUP_INFO_1 *groups = (const LOCALGROUP_INFO_1 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_group(request, groups[i].lgrpi1_name, groups[i].lgrpi1_comment, false);
        });
    if (status == NET_OK)
        return 0;
    net_report(status, "0##!Enumerating local groups on server \"%s\"", server_label(request->server));
    return 1;
}

int list_all_groups(const TeamshowRequest *request)
{
    int status = 0;
    if (request->scope != SCOPE_LOCAL)
        status |= list_global_groups(request);
    if (request->scope != SCOPE_GLOBAL)
        status |= list_local_groups(request);
    return status;
}

int list_named_group(const TeamshowRequest *request, const char *name)
{
    bool global = request->scope == SCOPE_GLOBAL;
    wchar_t *wide = to_wide_or_exit(name);
    unsigned char *buffer = nullptr;
    DWORD status = global ? NET_CALL(NetGroupGetInfo, request->server, wide, 2, &buffer)
                          : NET_CALL(NetLocalGroupGetInfo, request->server, wide, 1, &buffer);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK) {
        net_api_free(buffer);
        free(wide);
        net_report(status, "0##!Group \"%s\"", name);
        return 1;
    }
    if (global) {
        const GROUP_INFO_2 *g = (const GROUP_INFO_2 *)buffer;
        print_group(request, g->grpi2_name ? g->grpi2_name : wide, g->grpi2_comment, true);
    } else {
        const LOCALGROUP_INFO_1 *g = (const LOCALGROUP_INFO_1 *)buffer;
        print_group(request, g->lgrpi1_name ? g->lgrpi1_name : wide, g->lgrpi1_comment, false);
    }
    net_api_free(buffer);
    free(wide);
    return 0;
}
