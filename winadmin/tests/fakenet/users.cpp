// The user functions of the test network library (information level 3;
// level 2 is its first part).
#include "fakenet.h"

static void fill_user(ResultBuffer *b, USER_INFO_3 *u, const Record *r, DWORD index)
{
    u->usri3_name = result_string(b, field(r, U_NAME));
    u->usri3_password = nullptr;
    u->usri3_password_age = 3600;
    u->usri3_priv = number(r, U_PRIV, USER_PRIV_USER);
    u->usri3_home_dir = result_string(b, field(r, U_HOME_DIR));
    u->usri3_comment = result_string(b, field(r, U_COMMENT));
    u->usri3_flags = number(r, U_FLAGS, UF_SCRIPT | UF_NORMAL_ACCOUNT);
    u->usri3_script_path = result_string(b, field(r, U_SCRIPT));
    u->usri3_full_name = result_string(b, field(r, U_FULL_NAME));
    u->usri3_usr_comment = result_string(b, field(r, U_USER_COMMENT));
    u->usri3_parms = result_string(b, L"");
    u->usri3_workstations = result_string(b, field(r, U_WORKSTATIONS));
    u->usri3_acct_expires = number(r, U_EXPIRES, TIMEQ_FOREVER);
    u->usri3_max_storage = USER_MAXSTORAGE_UNLIMITED;
    u->usri3_units_per_week = 168;
    u->usri3_num_logons = 7;
    u->usri3_logon_server = result_string(b, L"\\\\*");
    u->usri3_user_id = 1000 + index;
    u->usri3_primary_group_id = number(r, U_PRIMARY_GROUP, DOMAIN_GROUP_RID_USERS);
    u->usri3_profile = result_string(b, field(r, U_PROFILE));
    u->usri3_home_dir_drive = result_string(b, field(r, U_HOME_DRIVE));
    u->usri3_password_expired = number(r, U_PASSWORD_EXPIRED, 0);
}

// A NULL text leaves the field as it is, as Windows does.
static void store_user(Record *r, const USER_INFO_3 *u)
{
    struct { int index; LPWSTR text; } texts[] = {
        { U_HOME_DIR, u->usri3_home_dir }, { U_COMMENT, u->usri3_comment },
        { U_SCRIPT, u->usri3_script_path }, { U_FULL_NAME, u->usri3_full_name },
        { U_USER_COMMENT, u->usri3_usr_comment }, { U_WORKSTATIONS, u->usri3_workstations },
        { U_PROFILE, u->usri3_profile }, { U_HOME_DRIVE, u->usri3_home_dir_drive },
    };
    for (auto &t : texts)
        if (t.text)
            set_field(r, t.index, t.text);
    set_number(r, U_FLAGS, u->usri3_flags);
    set_number(r, U_PRIV, u->usri3_priv);
    set_number(r, U_EXPIRES, u->usri3_acct_expires);
    set_number(r, U_PRIMARY_GROUP, u->usri3_primary_group_id);
    set_number(r, U_PASSWORD_EXPIRED, u->usri3_password_expired);
}

static DWORD user_index(Store *s, const Record *r)
{
    return (DWORD)(r - s->records);
}

FAKE_API NET_API_STATUS WINAPI NetUserEnum(LPCWSTR server, DWORD level, DWORD filter, LPBYTE *buffer,
                                           DWORD preferred, LPDWORD read, LPDWORD total, LPDWORD resume)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 3)
        return ERROR_INVALID_LEVEL;
    Record *users[MAX_RECORDS];
    DWORD count = 0;
    SIZE_T chars = 0;
    for (int i = 0; i < s->count; i++)
        if (s->records[i].kind == REC_USER)
            users[count++] = &s->records[i];
    DWORD first = resume ? *resume : 0, taken, next;
    status = page_status(count, first, store_page(s), &taken, &next);
    for (DWORD i = 0; i < taken; i++)
        chars += record_chars(users[first + i]);
    ResultBuffer b;
    if (!result_alloc(&b, taken, sizeof(USER_INFO_3), chars))
        return ERROR_NOT_ENOUGH_MEMORY;
    for (DWORD i = 0; i < taken; i++)
        fill_user(&b, (USER_INFO_3 *)b.base + i, users[first + i], user_index(s, users[first + i]));
    *buffer = b.base;
    *read = taken;
    *total = count;
    if (resume)
        *resume = status == ERROR_MORE_DATA ? next : 0;
    return status;
}

FAKE_API NET_API_STATUS WINAPI NetUserGetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE *buffer)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 2 && level != 3)
        return ERROR_INVALID_LEVEL;
    Record *r = store_find(s, REC_USER, name);
    if (!r)
        return NERR_UserNotFound;
    ResultBuffer b;
    if (!result_alloc(&b, 1, sizeof(USER_INFO_3), record_chars(r)))
        return ERROR_NOT_ENOUGH_MEMORY;
    fill_user(&b, (USER_INFO_3 *)b.base, r, user_index(s, r));
    *buffer = b.base;
    return NERR_Success;
}

FAKE_API NET_API_STATUS WINAPI NetUserAdd(LPCWSTR server, DWORD level, LPBYTE buffer, LPDWORD error_field)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 3)
        return ERROR_INVALID_LEVEL;
    const USER_INFO_3 *u = (const USER_INFO_3 *)buffer;
    if (!u->usri3_name || !*u->usri3_name)
        return ERROR_INVALID_PARAMETER;
    if (store_denied(s, u->usri3_name))
        return ERROR_ACCESS_DENIED;
    if (store_find(s, REC_USER, u->usri3_name))
        return NERR_UserExists;
    // Windows adds accounts of user privilege only.
    if (u->usri3_priv != USER_PRIV_USER) {
        if (error_field)
            *error_field = USER_PRIV_PARMNUM;
        return ERROR_INVALID_PARAMETER;
    }
    Record *r = store_add(s, REC_USER);
    if (!r)
        return ERROR_NOT_ENOUGH_MEMORY;
    set_field(r, U_NAME, u->usri3_name);
    store_user(r, u);
    return commit_store(s);
}

FAKE_API NET_API_STATUS WINAPI NetUserSetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE buffer,
                                              LPDWORD error_field)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 3)
        return ERROR_INVALID_LEVEL;
    Record *r = store_find(s, REC_USER, name);
    if (!r)
        return NERR_UserNotFound;
    if (store_denied(s, name))
        return ERROR_ACCESS_DENIED;
    store_user(r, (const USER_INFO_3 *)buffer);
    return commit_store(s);
}

FAKE_API NET_API_STATUS WINAPI NetUserDel(LPCWSTR server, LPCWSTR name)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    Record *r = store_find(s, REC_USER, name);
    if (!r)
        return NERR_UserNotFound;
    if (store_denied(s, name))
        return ERROR_ACCESS_DENIED;
    store_remove(s, r);
    return commit_store(s);
}

// The groups of a user, in one buffer; a buffer smaller than the whole
// list gets one page of it and "more data", with no way to go on.
static DWORD user_groups(LPCWSTR server, LPCWSTR name, LPBYTE *buffer, DWORD preferred, LPDWORD read,
                         LPDWORD total, bool local)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (!store_find(s, REC_USER, name))
        return NERR_UserNotFound;
    Record *found[MAX_RECORDS];
    DWORD count = 0;
    for (int i = 0; i < s->count; i++) {
        Record *r = &s->records[i];
        if (local ? r->kind == REC_LMEMBER && wide_equal(account_part(field(r, 1)), name)
                  : r->kind == REC_MEMBER && wide_equal(field(r, 1), name))
            found[count++] = r;
    }
    DWORD taken = count, next;
    status = NERR_Success;
    if (preferred != MAX_PREFERRED_LENGTH)
        status = page_status(count, 0, store_page(s), &taken, &next);
    SIZE_T chars = 0;
    for (DWORD i = 0; i < taken; i++)
        chars += record_chars(found[i]);
    ResultBuffer b;
    if (!result_alloc(&b, taken, sizeof(LPWSTR), chars))
        return ERROR_NOT_ENOUGH_MEMORY;
    for (DWORD i = 0; i < taken; i++)
        ((LPWSTR *)b.base)[i] = result_string(&b, field(found[i], 0));
    *buffer = b.base;
    *read = taken;
    *total = count;
    return status;
}

FAKE_API NET_API_STATUS WINAPI NetUserGetGroups(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE *buffer,
                                                DWORD preferred, LPDWORD read, LPDWORD total)
{
    if (level != 0)
        return ERROR_INVALID_LEVEL;
    return user_groups(server, name, buffer, preferred, read, total, false);
}

FAKE_API NET_API_STATUS WINAPI NetUserGetLocalGroups(LPCWSTR server, LPCWSTR name, DWORD level, DWORD flags,
                                                     LPBYTE *buffer, DWORD preferred, LPDWORD read,
                                                     LPDWORD total)
{
    if (level != 0)
        return ERROR_INVALID_LEVEL;
    return user_groups(server, name, buffer, preferred, read, total, true);
}

FAKE_API NET_API_STATUS WINAPI NetUserSetGroups(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE buffer,
                                                DWORD count)
{
    return ERROR_NOT_SUPPORTED;
}
