// Adding, updating and deleting accounts (information level 3).
#include "acctshow.h"
#include <stdlib.h>
#include <rt/report.h>
#include <windows.h>
#include <lm.h>

struct FlagField {
    const char *field;
    DWORD flag;
};

static const FlagField flag_fields[] = {
    { "PasswordNotRequired", UF_PASSWD_NOTREQD },
    { "PasswordCannotChange", UF_PASSWD_CANT_CHANGE },
    { "AccountDisable", UF_ACCOUNTDISABLE },
    { "PasswordDoesnotExpire", UF_DONT_EXPIRE_PASSWD },
    { "Lockout", UF_LOCKOUT },
};

struct TextField {
    const char *field;
    LPWSTR USER_INFO_3::*member;
};

static const TextField text_fields[] = {
    { "Password", &USER_INFO_3::usri3_password },
    { "HomeDir", &USER_INFO_3::usri3_home_dir },
    { "Comment", &USER_INFO_3::usri3_comment },
    { "HomeDirDrive", &USER_INFO_3::usri3_home_dir_drive },
    { "Profile", &USER_INFO_3::usri3_profile },
    { "LogonScript", &USER_INFO_3::usri3_script_path },
    { "FullName", &USER_INFO_3::usri3_full_name },
    { "UserComment", &USER_INFO_3::usri3_usr_comment },
};

static wchar_t empty_text[1];

// The fields given with -f; every other one keeps what the record holds.
static void apply_fields(USER_INFO_3 *user)
{
    for (const TextField &t : text_fields) {
        FieldOption *row = field_row(account_fields, t.field);
        if (row->set)
            user->*t.member = row->wide_value;
    }
    for (const FlagField &f : flag_fields) {
        FieldOption *row = field_row(account_fields, f.field);
        if (row->set)
            user->usri3_flags = row->yes_no ? (user->usri3_flags | f.flag) : (user->usri3_flags & ~f.flag);
    }
    FieldOption *expired = field_row(account_fields, "PasswordExpired");
    if (expired->set)
        user->usri3_password_expired = expired->yes_no;
}

static void warn_lockout(void)
{
    FieldOption *lockout = field_row(account_fields, "Lockout");
    if (lockout->set && lockout->yes_no)
        error_report("0##Warning: -flockout:yes ignored; lockout field may only be cleared");
}

static int report_user(DWORD status, const char *name)
{
    net_report(status, "0##!User \"%s\"", name);
    return 1;
}

int add_account(const wchar_t *server, const char *name)
{
    USER_INFO_3 user = {};
    wchar_t *wide_name = to_wide_or_exit(name);
    user.usri3_name = wide_name;
    user.usri3_flags = UF_SCRIPT | UF_NORMAL_ACCOUNT;
    // Windows refuses an account added with any other privilege.
    user.usri3_priv = USER_PRIV_USER;
    user.usri3_primary_group_id = DOMAIN_GROUP_RID_USERS;
    user.usri3_acct_expires = TIMEQ_FOREVER;
    user.usri3_max_storage = USER_MAXSTORAGE_UNLIMITED;
    user.usri3_workstations = empty_text;
    // An empty text is "none" too, and some implementations read every
    // text of the record without looking for NULL.
    for (const TextField &t : text_fields)
        user.*t.member = empty_text;
    apply_fields(&user);
    warn_lockout();
    DWORD error_field = 0;
    DWORD status = NET_CALL(NetUserAdd, server, 3, (LPBYTE)&user, &error_field);
    free(wide_name);
    return status == NET_OK ? 0 : report_user(status, name);
}

int update_account(const wchar_t *server, const char *name)
{
    wchar_t *wide_name = to_wide_or_exit(name);
    unsigned char *buffer = nullptr;
    DWORD status = NET_CALL(NetUserGetInfo, server, wide_name, 3, &buffer);
    if (status == NET_OK && !buffer)
        status = ERROR_INVALID_DATA;
    if (status != NET_OK) {
        net_api_free(buffer);
        free(wide_name);
        return report_user(status, name);
    }
    USER_INFO_3 user = *(const USER_INFO_3 *)buffer;
    // The password is never read back: none leaves it as it is.
    user.usri3_password = nullptr;
    apply_fields(&user);
    warn_lockout();
    DWORD error_field = 0;
    status = NET_CALL(NetUserSetInfo, server, wide_name, 3, (LPBYTE)&user, &error_field);
    net_api_free(buffer);
    free(wide_name);
    return status == NET_OK ? 0 : report_user(status, name);
}

int delete_account(const wchar_t *server, const char *name)
{
    wchar_t *wide_name = to_wide_or_exit(name);
    DWORD status = NET_CALL(NetUserDel, server, wide_name);
    free(wide_name);
    if (status == NET_OK)
        return 0;
    net_report(status, "0##!Delete User \"%s\"", name);
    return 1;
}
