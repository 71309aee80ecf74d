// The group and membership functions of the test network library: global
// groups at level 2, local groups at level 1, members at levels 0, 2 and 3.
#include "fakenet.h"

struct Listing {
    Store *store;
    Record *found[MAX_RECORDS];
    DWORD count;
};

static DWORD open_checked(Store **s, LPCWSTR server)
{
    *s = open_store();
    return *s ? check_server(*s, server) : ERROR_ACCESS_DENIED;
}

// One page of a listing from *resume on, each record given to `fill`.
template <typename Record_t, typename Fill>
static DWORD page_out(Listing *l, LPBYTE *buffer, LPDWORD read, LPDWORD total, PDWORD_PTR resume, Fill fill)
{
    DWORD first = resume ? (DWORD)*resume : 0, taken, next;
    DWORD status = page_status(l->count, first, store_page(l->store), &taken, &next);
    SIZE_T chars = 0;
    for (DWORD i = 0; i < taken; i++)
        chars += record_chars(l->found[first + i]);
    ResultBuffer b;
    if (!result_alloc(&b, taken, sizeof(Record_t), chars))
        return ERROR_NOT_ENOUGH_MEMORY;
    for (DWORD i = 0; i < taken; i++)
        fill(&b, (Record_t *)b.base + i, l->found[first + i]);
    *buffer = b.base;
    *read = taken;
    *total = l->count;
    if (resume)
        *resume = status == ERROR_MORE_DATA ? next : 0;
    return status;
}

static void list_kind(Listing *l, int kind, const WCHAR *group)
{
    l->count = 0;
    for (int i = 0; i < l->store->count; i++) {
        Record *r = &l->store->records[i];
        if (r->kind == kind && (!group || wide_equal(field(r, 0), group)))
            l->found[l->count++] = r;
    }
}

static Listing listing;

FAKE_API NET_API_STATUS WINAPI NetGroupEnum(LPCWSTR server, DWORD level, LPBYTE *buffer, DWORD preferred,
                                            LPDWORD read, LPDWORD total, PDWORD_PTR resume)
{
    DWORD status = open_checked(&listing.store, server);
    if (status)
        return status;
    if (level != 2)
        return ERROR_INVALID_LEVEL;
    list_kind(&listing, REC_GROUP, nullptr);
    return page_out<GROUP_INFO_2>(&listing, buffer, read, total, resume,
                                  [](ResultBuffer *b, GROUP_INFO_2 *g, Record *r) {
                                      g->grpi2_name = result_string(b, field(r, 0));
                                      g->grpi2_comment = result_string(b, field(r, 1));
                                      g->grpi2_group_id = DOMAIN_GROUP_RID_USERS;
                                  });
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupEnum(LPCWSTR server, DWORD level, LPBYTE *buffer, DWORD preferred,
                                                 LPDWORD read, LPDWORD total, PDWORD_PTR resume)
{
    DWORD status = open_checked(&listing.store, server);
    if (status)
        return status;
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    list_kind(&listing, REC_LOCAL, nullptr);
    return page_out<LOCALGROUP_INFO_1>(&listing, buffer, read, total, resume,
                                       [](ResultBuffer *b, LOCALGROUP_INFO_1 *g, Record *r) {
                                           g->lgrpi1_name = result_string(b, field(r, 0));
                                           g->lgrpi1_comment = result_string(b, field(r, 1));
                                       });
}

FAKE_API NET_API_STATUS WINAPI NetGroupGetUsers(LPCWSTR server, LPCWSTR group, DWORD level, LPBYTE *buffer,
                                                DWORD preferred, LPDWORD read, LPDWORD total,
                                                PDWORD_PTR resume)
{
    DWORD status = open_checked(&listing.store, server);
    if (status)
        return status;
    if (level != 0)
        return ERROR_INVALID_LEVEL;
    if (!store_find(listing.store, REC_GROUP, group))
        return NERR_GroupNotFound;
    list_kind(&listing, REC_MEMBER, group);
    return page_out<GROUP_USERS_INFO_0>(&listing, buffer, read, total, resume,
                                        [](ResultBuffer *b, GROUP_USERS_INFO_0 *u, Record *r) {
                                            u->grui0_name = result_string(b, field(r, 1));
                                        });
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupGetMembers(LPCWSTR server, LPCWSTR group, DWORD level,
                                                       LPBYTE *buffer, DWORD preferred, LPDWORD read,
                                                       LPDWORD total, PDWORD_PTR resume)
{
    DWORD status = open_checked(&listing.store, server);
    if (status)
        return status;
    if (level != 2)
        return ERROR_INVALID_LEVEL;
    if (!store_find(listing.store, REC_LOCAL, group))
        return NERR_GroupNotFound;
    list_kind(&listing, REC_LMEMBER, group);
    return page_out<LOCALGROUP_MEMBERS_INFO_2>(&listing, buffer, read, total, resume,
                                               [](ResultBuffer *b, LOCALGROUP_MEMBERS_INFO_2 *m, Record *r) {
                                                   m->lgrmi2_sid = nullptr;
                                                   m->lgrmi2_sidusage = SidTypeUser;
                                                   m->lgrmi2_domainandname = result_string(b, field(r, 1));
                                               });
}

static DWORD get_group(LPCWSTR server, LPCWSTR name, LPBYTE *buffer, bool global)
{
    Store *s;
    DWORD status = open_checked(&s, server);
    if (status)
        return status;
    Record *r = store_find(s, global ? REC_GROUP : REC_LOCAL, name);
    if (!r)
        return NERR_GroupNotFound;
    ResultBuffer b;
    if (!result_alloc(&b, 1, sizeof(GROUP_INFO_2), record_chars(r)))
        return ERROR_NOT_ENOUGH_MEMORY;
    if (global) {
        GROUP_INFO_2 *g = (GROUP_INFO_2 *)b.base;
        g->grpi2_name = result_string(&b, field(r, 0));
        g->grpi2_comment = result_string(&b, field(r, 1));
        g->grpi2_group_id = DOMAIN_GROUP_RID_USERS;
    } else {
        LOCALGROUP_INFO_1 *g = (LOCALGROUP_INFO_1 *)b.base;
        g->lgrpi1_name = result_string(&b, field(r, 0));
        g->lgrpi1_comment = result_string(&b, field(r, 1));
    }
    *buffer = b.base;
    return NERR_Success;
}

FAKE_API NET_API_STATUS WINAPI NetGroupGetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE *buffer)
{
    return level == 2 ? get_group(server, name, buffer, true) : ERROR_INVALID_LEVEL;
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupGetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE *buffer)
{
    return level == 1 ? get_group(server, name, buffer, false) : ERROR_INVALID_LEVEL;
}

// Adds (name given) or updates (existing given) a group with its comment.
static DWORD put_group(LPCWSTR server, LPCWSTR existing, LPCWSTR name, LPCWSTR comment, bool global)
{
    Store *s;
    DWORD status = open_checked(&s, server);
    if (status)
        return status;
    int kind = global ? REC_GROUP : REC_LOCAL;
    if (!name || !*name)
        return ERROR_INVALID_PARAMETER;
    if (store_denied(s, existing ? existing : name))
        return ERROR_ACCESS_DENIED;
    Record *r;
    if (existing) {
        if (!(r = store_find(s, kind, existing)))
            return NERR_GroupNotFound;
    } else {
        if (store_find(s, REC_GROUP, name) || store_find(s, REC_LOCAL, name))
            return global ? NERR_GroupExists : ERROR_ALIAS_EXISTS;
        if (!(r = store_add(s, kind)))
            return ERROR_NOT_ENOUGH_MEMORY;
        set_field(r, 0, name);
        set_field(r, 1, L"");
    }
    if (comment)
        set_field(r, 1, comment);
    return commit_store(s);
}

FAKE_API NET_API_STATUS WINAPI NetGroupAdd(LPCWSTR server, DWORD level, LPBYTE buffer, LPDWORD error_field)
{
    if (level != 2)
        return ERROR_INVALID_LEVEL;
    const GROUP_INFO_2 *g = (const GROUP_INFO_2 *)buffer;
    return put_group(server, nullptr, g->grpi2_name, g->grpi2_comment, true);
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupAdd(LPCWSTR server, DWORD level, LPBYTE buffer, LPDWORD error_field)
{
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    const LOCALGROUP_INFO_1 *g = (const LOCALGROUP_INFO_1 *)buffer;
    return put_group(server, nullptr, g->lgrpi1_name, g->lgrpi1_comment, false);
}

FAKE_API NET_API_STATUS WINAPI NetGroupSetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE buffer,
                                               LPDWORD error_field)
{
    if (level != 2)
        return ERROR_INVALID_LEVEL;
    const GROUP_INFO_2 *g = (const GROUP_INFO_2 *)buffer;
    return put_group(server, name, name, g->grpi2_comment, true);
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupSetInfo(LPCWSTR server, LPCWSTR name, DWORD level, LPBYTE buffer,
                                                    LPDWORD error_field)
{
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    const LOCALGROUP_INFO_1 *g = (const LOCALGROUP_INFO_1 *)buffer;
    return put_group(server, name, name, g->lgrpi1_comment, false);
}

static DWORD delete_group(LPCWSTR server, LPCWSTR name, bool global)
{
    Store *s;
    DWORD status = open_checked(&s, server);
    if (status)
        return status;
    Record *r = store_find(s, global ? REC_GROUP : REC_LOCAL, name);
    if (!r)
        return NERR_GroupNotFound;
    if (store_denied(s, name))
        return ERROR_ACCESS_DENIED;
    store_remove(s, r);
    int members = global ? REC_MEMBER : REC_LMEMBER;
    for (int i = 0; i < s->count; i++)
        if (s->records[i].kind == members && wide_equal(field(&s->records[i], 0), name))
            store_remove(s, &s->records[i]);
    return commit_store(s);
}

FAKE_API NET_API_STATUS WINAPI NetGroupDel(LPCWSTR server, LPCWSTR name)
{
    return delete_group(server, name, true);
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupDel(LPCWSTR server, LPCWSTR name)
{
    return delete_group(server, name, false);
}

// One membership added or removed; `member` is a user name, or for local
// groups a user name with an optional domain.
static DWORD change_member(LPCWSTR server, LPCWSTR group, LPCWSTR member, bool global, bool add)
{
    Store *s;
    DWORD status = open_checked(&s, server);
    if (status)
        return status;
    if (!store_find(s, global ? REC_GROUP : REC_LOCAL, group))
        return NERR_GroupNotFound;
    if (!store_find(s, REC_USER, account_part(member)))
        return global ? NERR_UserNotFound : ERROR_NO_SUCH_MEMBER;
    if (store_denied(s, group) || store_denied(s, account_part(member)))
        return ERROR_ACCESS_DENIED;
    int kind = global ? REC_MEMBER : REC_LMEMBER;
    Record *r = nullptr;
    for (int i = 0; i < s->count && !r; i++) {
        Record *m = &s->records[i];
        if (m->kind == kind && wide_equal(field(m, 0), group) &&
            wide_equal(account_part(field(m, 1)), account_part(member)))
            r = m;
    }
    if (add) {
        if (r)
            return global ? NERR_UserInGroup : ERROR_MEMBER_IN_ALIAS;
        if (!(r = store_add(s, kind)))
            return ERROR_NOT_ENOUGH_MEMORY;
        set_field(r, 0, group);
        set_field(r, 1, member);
    } else {
        if (!r)
            return global ? NERR_UserNotInGroup : ERROR_MEMBER_NOT_IN_ALIAS;
        store_remove(s, r);
    }
    return commit_store(s);
}

FAKE_API NET_API_STATUS WINAPI NetGroupAddUser(LPCWSTR server, LPCWSTR group, LPCWSTR user)
{
    return change_member(server, group, user, true, true);
}

FAKE_API NET_API_STATUS WINAPI NetGroupDelUser(LPCWSTR server, LPCWSTR group, LPCWSTR user)
{
    return change_member(server, group, user, true, false);
}

static DWORD change_local_members(LPCWSTR server, LPCWSTR group, DWORD level, LPBYTE buffer, DWORD count,
                                  bool add)
{
    if (level != 3)
        return ERROR_INVALID_LEVEL;
    const LOCALGROUP_MEMBERS_INFO_3 *m = (const LOCALGROUP_MEMBERS_INFO_3 *)buffer;
    for (DWORD i = 0; i < count; i++) {
        DWORD status = change_member(server, group, m[i].lgrmi3_domainandname, false, add);
        if (status)
            return status;
    }
    return NERR_Success;
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupAddMembers(LPCWSTR server, LPCWSTR group, DWORD level,
                                                       LPBYTE buffer, DWORD count)
{
    return change_local_members(server, group, level, buffer, count, true);
}

FAKE_API NET_API_STATUS WINAPI NetLocalGroupDelMembers(LPCWSTR server, LPCWSTR group, DWORD level,
                                                       LPBYTE buffer, DWORD count)
{
    return change_local_members(server, group, level, buffer, count, false);
}
