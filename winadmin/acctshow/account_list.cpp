// Listing accounts: all of them through the enumeration, or by name.
#include "acctshow.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <windows.h>
#include <lm.h>

static bool printed_any;

static bool selected(const AcctshowRequest *request, DWORD flags)
{
    if (!request->selected)
        return true;
    if ((request->selected & SELECT_NORMAL) && (flags & (UF_NORMAL_ACCOUNT | UF_TEMP_DUPLICATE_ACCOUNT)))
        return true;
    if ((request->selected & SELECT_WORKSTATION) && (flags & UF_WORKSTATION_TRUST_ACCOUNT))
        return true;
    if ((request->selected & SELECT_TRUST) &&
        (flags & (UF_SERVER_TRUST_ACCOUNT | UF_INTERDOMAIN_TRUST_ACCOUNT)))
        return true;
    return false;
}

static void print_brief(const USER_INFO_3 *user)
{
    char *name = to_narrow_or_exit(user->usri3_name);
    char *full = to_narrow_or_exit(user->usri3_full_name);
    char *comment = to_narrow_or_exit(user->usri3_comment);
    printf("%-12s\t%-20s\t%s\n", name, full, comment);
    free(name);
    free(full);
    free(comment);
}

static void print_time(const char *label, DWORD seconds)
{
    time_t t = (time_t)seconds;
    const char *text = ctime(&t);
    printf("%s%s", label, text ? text : "\n");
}

struct FlagLine {
    DWORD flag;
    const char *text;
};

static const FlagLine flag_lines[] = {
    { UF_ACCOUNTDISABLE, "Account disabled\n" },
    { UF_PASSWD_NOTREQD, "Password not required\n" },
    { UF_PASSWD_CANT_CHANGE, "Password can't change\n" },
    { UF_LOCKOUT, "Account locked out\n" },
    { UF_DONT_EXPIRE_PASSWD, "Password does not expire\n" },
};

static const FlagLine account_types[] = {
    { UF_NORMAL_ACCOUNT, "Normal" },
    { UF_TEMP_DUPLICATE_ACCOUNT, "Local User" },
    { UF_WORKSTATION_TRUST_ACCOUNT, "Workstation Trust" },
    { UF_SERVER_TRUST_ACCOUNT, "Server Trust" },
    { UF_INTERDOMAIN_TRUST_ACCOUNT, "Permit to Trust" },
};

static const FlagLine operator_rights[] = {
    { AF_OP_PRINT, "Print " },
    { AF_OP_COMM, "Communications " },
    { AF_OP_SERVER, "Server " },
    { AF_OP_ACCOUNTS, "Accounts " },
};

static const char *account_type(DWORD flags)
{
    for (const FlagLine &t : account_types)
        if (flags & t.flag)
            return t.text;
    return "Unknown";
}

static const char *privilege_name(DWORD privilege)
{
    static const char *const names[] = { "Guest", "User", "Administrator" };
    return privilege < 3 ? names[privilege] : "Unknown";
}

static void print_count(const char *label, DWORD value, const char *unknown)
{
    if (value == (DWORD)-1)
        printf("%s%s\n", label, unknown);
    else
        printf("%s%d\n", label, (int)value);
}

static void print_flags(const USER_INFO_3 *user)
{
    if (user->usri3_password_expired)
        fputs("Password has expired\n", stdout);
    for (const FlagLine &f : flag_lines)
        if (user->usri3_flags & f.flag)
            fputs(f.text, stdout);
    printf("Account Type:\t\t%s\n", account_type(user->usri3_flags));
    print_count("Number of Logons:\t", user->usri3_num_logons, "Unknown");
    print_count("Number of Bad Logons:\t", user->usri3_bad_pw_count, "Unknown");
    print_count("Disk Space Limit:\t", user->usri3_max_storage, "Unlimited");
    fputs("Authorization Flags:\t", stdout);
    for (const FlagLine &f : operator_rights)
        if (user->usri3_auth_flags & f.flag)
            fputs(f.text, stdout);
    fputs("\n", stdout);
    printf("Privilege:\t\t%s\n", privilege_name(user->usri3_priv));
}

static void print_logon_server(const wchar_t *server)
{
    print_wide("Logon Server:\t\t%s", server);
    if (server && wcscmp(server, L"\\\\*") == 0)
        fputs(" (Any logon server)", stdout);
    fputs("\n", stdout);
}

// Both group lists come whole in one buffer: they have no resume handle.
static void print_groups(const wchar_t *server, const wchar_t *name)
{
    net_list_whole(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetUserGetGroups, server, name, 0, buffer, NET_WHOLE_LIST, read, total);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const GROUP_USERS_INFO_0 *groups = (const GROUP_USERS_INFO_0 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_wide("Group:\t\t\t%s\n", groups[i].grui0_name);
        });
    net_list_whole(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetUserGetLocalGroups, server, name, 0, 0, buffer, NET_WHOLE_LIST, read, total);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const LOCALGROUP_USERS_INFO_0 *groups = (const LOCALGROUP_USERS_INFO_0 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_wide("Local Group:\t\t%s\n", groups[i].lgrui0_name);
        });
}

static void print_full(const wchar_t *server, const USER_INFO_3 *user)
{
    if (printed_any)
        fputs("\n", stdout);
    print_wide("User Name:\t\t%s\n", user->usri3_name);
    print_wide("Full Name:\t\t%s\n", user->usri3_full_name);
    print_wide("Home Directory:\t\t%s\n", user->usri3_home_dir);
    print_wide("Home Directory Drive:\t%s\n", user->usri3_home_dir_drive);
    print_wide("Comment:\t\t%s\n", user->usri3_comment);
    print_wide("User Comment:\t\t%s\n", user->usri3_usr_comment);
    if (user->usri3_password && user->usri3_password[0])
        print_wide("Password:\t\t%s\n", user->usri3_password);
    printf("Password Age:\t\t%d seconds\n", (int)user->usri3_password_age);
    print_time("Last Logoff:\t\t", user->usri3_last_logoff);
    if (user->usri3_acct_expires == TIMEQ_FOREVER)
        fputs("Expires:\t\tNever\n", stdout);
    else
        print_time("Expires:\t\t", user->usri3_acct_expires);
    print_flags(user);
    print_wide("Script Path:\t\t%s\n", user->usri3_script_path);
    print_wide("Profile:\t\t%s\n", user->usri3_profile);
    print_logon_server(user->usri3_logon_server);
    if (user->usri3_workstations && user->usri3_workstations[0])
        print_wide("Workstations:\t%s\n", user->usri3_workstations);
    printf("Country Code:\t\t%d\n", (int)user->usri3_country_code);
    printf("Code Page:\t\t%d\n", (int)user->usri3_code_page);
    print_groups(server, user->usri3_name);
}

static void print_account(const AcctshowRequest *request, const USER_INFO_3 *user)
{
    if (!selected(request, user->usri3_flags))
        return;
    if (request->brief)
        print_brief(user);
    else
        print_full(request->server, user);
    printed_any = true;
}

int list_all_accounts(const AcctshowRequest *request)
{
    DWORD resume = 0;
    unsigned long status = net_enumerate(
        [&](unsigned char **buffer, unsigned long *read, unsigned long *total) {
            return NET_CALL(NetUserEnum, request->server, 3, 0, buffer, NET_ENUM_BUFFER, read, total,
                                        &resume);
        },
        [&](unsigned char *buffer, unsigned long count) {
            const USER_INFO_3 *users = (const USER_INFO_3 *)buffer;
            for (unsigned long i = 0; i < count; i++)
                print_account(request, &users[i]);
        });
    if (status != NET_OK) {
        net_report(status, "0##!Enumerating users on server \"%s\"", server_label(request->server));
        return 1;
    }
    return 0;
}

int list_named_account(const AcctshowRequest *request, const char *name)
{
    wchar_t *wide = to_wide_or_exit(name);
    unsigned char *buffer = nullptr;
    DWORD status = NET_CALL(NetUserGetInfo, request->server, wide, 3, &buffer);
    free(wide);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK) {
        net_api_free(buffer);
        net_report(status, "0##!User \"%s\"", name);
        return 1;
    }
    print_account(request, (const USER_INFO_3 *)buffer);
    net_api_free(buffer);
    return 0;
}
