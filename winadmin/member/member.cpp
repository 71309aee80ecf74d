// member: adds users to groups or removes them, global or local groups.
#include "netapi.h"
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <windows.h>
#include <lm.h>

ErrorHook error_hook = warn_message;

struct MemberRequest {
    wchar_t *server;
    bool local;
    bool remove;
    const char *group;   // -g: the operands are users
    const char *user;    // -u: the operands are groups
};

static int usage(void)
{
    fputs(message_text("0##Usage:\tmember -u user (-a|-d) [-S \\\\server-name|-D domainname] group ...\n"
                       "\tmember -g group (-a|-d) [-S \\\\server-name|-D domainname] user ...\n"),
          stderr);
    return 2;
}

static int usage_after(const char *message)
{
    error_report(message);
    return usage();
}

static DWORD change_membership(const MemberRequest *request, const char *group, const char *user)
{
    wchar_t *wide_group = to_wide_or_exit(group), *wide_user = to_wide_or_exit(user);
    DWORD status;
    if (request->local) {
        LOCALGROUP_MEMBERS_INFO_3 member = { wide_user };
        status = request->remove
                     ? NET_CALL(NetLocalGroupDelMembers, request->server, wide_group, 3, (LPBYTE)&member, 1)
                     : NET_CALL(NetLocalGroupAddMembers, request->server, wide_group, 3, (LPBYTE)&member, 1);
    } else {
        status = request->remove ? NET_CALL(NetGroupDelUser, request->server, wide_group, wide_user)
                                 : NET_CALL(NetGroupAddUser, request->server, wide_group, wide_user);
    }
    free(wide_group);
    free(wide_user);
    return status;
}

static int change_operand(const MemberRequest *request, const char *operand)
{
    const char *group = request->group ? request->group : operand;
    const char *user = request->group ? operand : request->user;
    DWORD status = change_membership(request, group, user);
    if (status == NET_OK)
        return 0;
    if (request->group)
        net_report(status, "0##!Group \"%s\", user \"%s\"", group, user);
    else
        net_report(status, "0##!User \"%s\", group \"%s\"", user, group);
    return 1;
}

int main(int argc, char **argv)
{
    program_name = "member";
    setlocale(LC_ALL, "");
    net_api_load_or_exit();
    MemberRequest request = {};
    const char *server_option = nullptr, *domain_option = nullptr;
    bool add = false;
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "LGg:u:S:D:da")) != -1) {
        switch (c) {
        case 'L': request.local = true; break;
        case 'G': request.local = false; break;
        case 'g': request.group = optarg; break;
        case 'u': request.user = optarg; break;
        case 'S': server_option = optarg; break;
        case 'D': domain_option = optarg; break;
        case 'd': request.remove = true; break;
        case 'a': add = true; break;
        default: return usage();
        }
    }
    if (!resolve_server(server_option, domain_option, &request.server))
        return 1;
    if (add && request.remove)
        return usage_after("0##-a and -d options are mutually exclusive");
    if (!request.group && !request.user)
        return usage_after("0##One of -g and -u must be given");
    if (request.group && request.user)
        return usage_after("0##-g and -u are mutually exclusive");
    int status = 0;
    for (int i = optind; i < argc; i++)
        status |= change_operand(&request, argv[i]);
    return status;
}
