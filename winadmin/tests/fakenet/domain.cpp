// The domain queries of the test network library.
#include "fakenet.h"

static const WCHAR *workgroup(Store *s)
{
    Record *r = nullptr;
    for (int i = 0; i < s->count && !r; i++)
        if (s->records[i].kind == REC_WORKGROUP)
            r = &s->records[i];
    return r ? field(r, 0) : L"FAKEGROUP";
}

static DWORD controller(LPCWSTR server, LPCWSTR domain, LPBYTE *buffer)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    Record *dc = nullptr;
    for (int i = 0; i < s->count && !dc; i++) {
        Record *r = &s->records[i];
        if (r->kind == REC_DC && (!domain || !*domain || wide_equal(field(r, 0), domain)))
            dc = r;
    }
    if (!dc)
        return NERR_DCNotFound;
    ResultBuffer b;
    if (!result_alloc(&b, 0, 0, record_chars(dc)))
        return ERROR_NOT_ENOUGH_MEMORY;
    result_string(&b, field(dc, 1));
    *buffer = b.base;
    return NERR_Success;
}

FAKE_API NET_API_STATUS WINAPI NetGetDCName(LPCWSTR server, LPCWSTR domain, LPBYTE *buffer)
{
    return controller(server, domain, buffer);
}

FAKE_API NET_API_STATUS WINAPI NetGetAnyDCName(LPCWSTR server, LPCWSTR domain, LPBYTE *buffer)
{
    return controller(server, domain, buffer);
}

FAKE_API NET_API_STATUS WINAPI NetWkstaGetInfo(LMSTR server, DWORD level, LPBYTE *buffer)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 100)
        return ERROR_INVALID_LEVEL;
    ResultBuffer b;
    if (!result_alloc(&b, 1, sizeof(WKSTA_INFO_100), 64 + wide_length(workgroup(s))))
        return ERROR_NOT_ENOUGH_MEMORY;
    WKSTA_INFO_100 *w = (WKSTA_INFO_100 *)b.base;
    w->wki100_platform_id = PLATFORM_ID_NT;
    w->wki100_computername = result_string(&b, server ? server : L"FAKEPC");
    w->wki100_langroup = result_string(&b, workgroup(s));
    w->wki100_ver_major = 4;
    *buffer = b.base;
    return NERR_Success;
}

FAKE_API NET_API_STATUS WINAPI NetWkstaUserGetInfo(LMSTR reserved, DWORD level, LPBYTE *buffer)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    Record *logon = nullptr;
    for (int i = 0; i < s->count && !logon; i++)
        if (s->records[i].kind == REC_LOGON)
            logon = &s->records[i];
    const WCHAR *domain = logon ? field(logon, 0) : workgroup(s);
    ResultBuffer b;
    if (!result_alloc(&b, 1, sizeof(WKSTA_USER_INFO_1), 64 + wide_length(domain)))
        return ERROR_NOT_ENOUGH_MEMORY;
    WKSTA_USER_INFO_1 *u = (WKSTA_USER_INFO_1 *)b.base;
    u->wkui1_username = result_string(&b, L"tester");
    u->wkui1_logon_domain = result_string(&b, domain);
    u->wkui1_oth_domains = result_string(&b, L"");
    u->wkui1_logon_server = result_string(&b, L"FAKEPC");
    *buffer = b.base;
    return NERR_Success;
}

// The computers whose type shares a bit with `type`; like the group lists
// it has no way to go on, so a small buffer gets one page and "more data".
FAKE_API NET_API_STATUS WINAPI NetServerEnum(LMCSTR server, DWORD level, LPBYTE *buffer, DWORD preferred,
                                             LPDWORD read, LPDWORD total, DWORD type, LMCSTR domain,
                                             LPDWORD resume)
{
    Store *s = open_store();
    if (!s)
        return ERROR_ACCESS_DENIED;
    DWORD status = check_server(s, server);
    if (status)
        return status;
    if (level != 101)
        return ERROR_INVALID_LEVEL;
    if (domain && *domain && !wide_equal(domain, workgroup(s)))
        return ERROR_NO_BROWSER_SERVERS_FOUND;
    Record *found[MAX_RECORDS];
    DWORD count = 0;
    for (int i = 0; i < s->count; i++)
        if (s->records[i].kind == REC_COMPUTER && (number(&s->records[i], 1, 0) & type))
            found[count++] = &s->records[i];
    DWORD taken = count, next;
    status = NERR_Success;
    if (preferred != MAX_PREFERRED_LENGTH)
        status = page_status(count, 0, store_page(s), &taken, &next);
    SIZE_T chars = 0;
    for (DWORD i = 0; i < taken; i++)
        chars += record_chars(found[i]);
    ResultBuffer b;
    if (!result_alloc(&b, taken, sizeof(SERVER_INFO_101), chars))
        return ERROR_NOT_ENOUGH_MEMORY;
    for (DWORD i = 0; i < taken; i++) {
        SERVER_INFO_101 *info = (SERVER_INFO_101 *)b.base + i;
        info->sv101_platform_id = PLATFORM_ID_NT;
        info->sv101_name = result_string(&b, field(found[i], 0));
        info->sv101_type = number(found[i], 1, 0);
        info->sv101_comment = result_string(&b, L"");
    }
    *buffer = b.base;
    *read = taken;
    *total = count;
    return status;
}
