// Letting the new logon session use su's window station and desktop: an
// entry for the token's logon SID in the DACL of each, removed again when
// the child has ended.
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <aclapi.h>
#include <rt/fd.h>
#include <rt/report.h>
#include "su.h"

enum {
    TOKEN_GROUPS_BUFFER = 2000,
    WINDOW_SECURITY_BUFFER = 32768,
    WINDOW_ALL_ACCESS = 0x1FFFFF,
};

// The token's groups in a zeroed buffer (a call that claims success without
// writing leaves no groups), its size in *size; NULL when they cannot be read.
static TOKEN_GROUPS *read_token_groups(HANDLE token, DWORD *size)
{
    *size = TOKEN_GROUPS_BUFFER;
    DWORD needed = 0;
    TOKEN_GROUPS *groups = (TOKEN_GROUPS *)calloc(1, *size);
    if (!groups || su_calls.get_token_information(token, TokenGroups, groups, *size, &needed))
        return groups;
    free(groups);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= *size)
        return nullptr;
    *size = needed;
    groups = (TOKEN_GROUPS *)calloc(1, *size);
    if (groups && !su_calls.get_token_information(token, TokenGroups, groups, *size, &needed)) {
        free(groups);
        groups = nullptr;
    }
    return groups;
}

bool sid_within(const void *buffer, DWORD size, PSID sid)
{
    const BYTE *start = (const BYTE *)buffer, *end = start + size, *p = (const BYTE *)sid;
    if (p < start || p > end - offsetof(SID, SubAuthority))
        return false;
    DWORD n = GetSidLengthRequired(((const SID *)p)->SubAuthorityCount);
    return n <= (DWORD)(end - p) && IsValidSid(sid);
}

// Whether the answer holds what it claims: every group record, and every
// SID inside the buffer.
static bool groups_fit(const TOKEN_GROUPS *groups, DWORD size)
{
    DWORD header = offsetof(TOKEN_GROUPS, Groups);
    if (size < header || groups->GroupCount > (size - header) / sizeof(SID_AND_ATTRIBUTES))
        return false;
    for (DWORD i = 0; i < groups->GroupCount; i++)
        if (!sid_within(groups, size, groups->Groups[i].Sid))
            return false;
    return true;
}

// The first group marked as the logon SID, copied; NULL after a message.
static PSID find_logon_sid(HANDLE token)
{
    DWORD size;
    TOKEN_GROUPS *groups = read_token_groups(token, &size);
    if (groups && !groups_fit(groups, size)) {
        free(groups);
        groups = nullptr;
        SetLastError(ERROR_INVALID_DATA);
    }
    if (!groups) {
        errno_from_win32();
        system_call_failed("GetTokenInformation");
        return nullptr;
    }
    PSID found = nullptr;
    for (DWORD i = 0; i < groups->GroupCount && !found; i++) {
        if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) != SE_GROUP_LOGON_ID)
            continue;
        DWORD n = GetLengthSid(groups->Groups[i].Sid);
        if ((found = malloc(n)) && !CopySid(n, found, groups->Groups[i].Sid)) {
            free(found);
            found = nullptr;
        }
    }
    free(groups);
    if (!found)
        error_report("0##No SE_GROUP_LOGIN_ID sid in token groups");
    return found;
}

// The object's DACL, read into `buffer`; false after a message.
static bool read_dacl(HANDLE object, void *buffer, BOOL *present, PACL *dacl)
{
    SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    memset(buffer, 0, WINDOW_SECURITY_BUFFER);
    if (!su_calls.get_user_object_security(object, &info, buffer, WINDOW_SECURITY_BUFFER, &needed) ||
        !IsValidSecurityDescriptor(buffer)) {
        system_call_failed("GetUserObjectSecurity");
        return false;
    }
    BOOL defaulted;
    if (!GetSecurityDescriptorDacl(buffer, present, dacl, &defaulted)) {
        system_call_failed("GetSecurityDescriptorDacl");
        return false;
    }
    return true;
}

static bool write_dacl(HANDLE object, PACL dacl)
{
    SECURITY_DESCRIPTOR sd;
    if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION)) {
        system_call_failed("InitializeSecurityDescriptor");
        return false;
    }
    if (!SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE)) {
        system_call_failed("SetSecurityDescriptorDacl");
        return false;
    }
    SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
    if (!su_calls.set_user_object_security(object, &info, &sd)) {
        system_call_failed("SetUserObjectSecurity");
        return false;
    }
    return true;
}

static bool entry_is_for(const ACE_HEADER *h, PSID sid)
{
    if (h->AceType != ACCESS_ALLOWED_ACE_TYPE && h->AceType != ACCESS_DENIED_ACE_TYPE)
        return false;
    return EqualSid((PSID) & ((const ACCESS_ALLOWED_ACE *)h)->SidStart, sid);
}

static int entries_for(PACL dacl, PSID sid)
{
    int n = 0;
    for (DWORD i = 0; i < dacl->AceCount; i++) {
        void *ace;
        if (GetAce(dacl, i, &ace) && entry_is_for((ACE_HEADER *)ace, sid))
            n++;
    }
    return n;
}

static bool grant(WindowGrant *g, PSID sid)
{
    void *buffer = malloc(WINDOW_SECURITY_BUFFER);
    BOOL present;
    PACL dacl;
    if (!buffer) {
        error_report("0##Insufficient memory");
        return false;
    }
    bool ok = read_dacl(g->object, buffer, &present, &dacl);
    // Without a DACL everyone has every access already; an entry added to
    // none would shut everyone else out.  An entry of the session's own
    // is left as it is, and so at the end.
    if (!ok || !present || !dacl || entries_for(dacl, sid) > 0) {
        free(buffer);
        return ok;
    }
    EXPLICIT_ACCESS_A ea;
    memset(&ea, 0, sizeof ea);
    ea.grfAccessPermissions = WINDOW_ALL_ACCESS;
    ea.grfAccessMode = GRANT_ACCESS;
    ea.grfInheritance = NO_PROPAGATE_INHERIT_ACE;
    ea.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    ea.Trustee.ptstrName = (LPSTR)sid;
    PACL extended = nullptr;
    DWORD r = SetEntriesInAclA(1, &ea, dacl, &extended);
    if (r != ERROR_SUCCESS || !extended) {
        errno = r ? (int)r : ERROR_NOT_SUPPORTED;
        system_call_failed("SetEntriesInAcl");
        ok = false;
    } else {
        ok = g->added = write_dacl(g->object, extended);
    }
    LocalFree(extended);
    free(buffer);
    return ok;
}

// The DACL without the entries for `sid`.
static void revoke(WindowGrant *g, PSID sid)
{
    if (!g->added)
        return;
    g->added = false;
    void *buffer = malloc(WINDOW_SECURITY_BUFFER);
    BOOL present;
    PACL dacl;
    if (!buffer || !read_dacl(g->object, buffer, &present, &dacl) || !present || !dacl) {
        free(buffer);
        return;
    }
    // Every other entry is copied, or nothing is written: a list that lost
    // one could shut its owner out.
    PACL kept = (PACL)malloc(dacl->AclSize);
    bool whole = kept && InitializeAcl(kept, dacl->AclSize, dacl->AclRevision);
    for (DWORD i = 0; whole && i < dacl->AceCount; i++) {
        void *ace;
        whole = GetAce(dacl, i, &ace) &&
                (entry_is_for((ACE_HEADER *)ace, sid) ||
                 AddAce(kept, dacl->AclRevision, MAXDWORD, ace, ((ACE_HEADER *)ace)->AceSize));
    }
    if (whole) {
        write_dacl(g->object, kept);
    } else if (!kept) {
        error_report("0##Insufficient memory");
    } else {
        errno_from_win32();
        system_call_failed("AddAce");
    }
    free(kept);
    free(buffer);
}

int grant_window_access(SuRun *run)
{
    if (!(run->logon_sid = find_logon_sid(run->token)))
        return 0;
    if (!(run->station.object = GetProcessWindowStation())) {
        system_call_failed("GetProcessWindowStation");
        return 0;
    }
    if (!(run->desktop.object = GetThreadDesktop(GetCurrentThreadId()))) {
        system_call_failed("GetThreadDesktop");
        return 0;
    }
    return grant(&run->station, run->logon_sid) && grant(&run->desktop, run->logon_sid);
}

void revoke_window_access(SuRun *run)
{
    if (!run->logon_sid)
        return;
    revoke(&run->desktop, run->logon_sid);
    revoke(&run->station, run->logon_sid);
}
