// su for tests: its seam filled with a logon that knows one user, "fixture"
// with the password "secret", and gives a duplicate of this process's own
// token for it; token groups with a logon SID; and a window station and
// desktop whose DACLs live here.  After su's run it reports on standard
// error what the child was started with and what the DACLs held while it
// ran and afterwards, and whether the password was cleared.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <rt/proc.h>
#include "su.h"

namespace {

HANDLE fixture_token;
const char *password_seen;      // getpass's buffer, as the logon saw it
size_t password_length;

BOOL WINAPI fake_logon(LPCSTR user, LPCSTR, LPCSTR password, DWORD, DWORD, PHANDLE token)
{
    password_seen = password;
    password_length = strlen(password);
    if (strcasecmp(user, "fixture") != 0 || strcmp(password, "secret") != 0) {
        SetLastError(ERROR_LOGON_FAILURE);
        return FALSE;
    }
    HANDLE own;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own))
        return FALSE;
    BOOL ok = DuplicateTokenEx(own, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, token);
    CloseHandle(own);
    fixture_token = ok ? *token : nullptr;
    return ok;
}

// S-1-5-5-0-4242: a logon SID of the fixture's session.
SID_IDENTIFIER_AUTHORITY nt_authority = { SECURITY_NT_AUTHORITY };
SID_IDENTIFIER_AUTHORITY world_authority = { SECURITY_WORLD_SID_AUTHORITY };
PSID logon_sid, everyone_sid, administrators_sid;

void make_sids(void)
{
    AllocateAndInitializeSid(&nt_authority, 3, SECURITY_LOGON_IDS_RID, 0, 4242, 0, 0, 0, 0, 0, &logon_sid);
    AllocateAndInitializeSid(&world_authority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone_sid);
    AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                             0, 0, &administrators_sid);
}

BOOL WINAPI fake_token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size,
                                   PDWORD needed)
{
    if (kind != TokenGroups)
        return GetTokenInformation(token, kind, buffer, size, needed);
    PSID sids[2] = { everyone_sid, logon_sid };
    DWORD attributes[2] = { SE_GROUP_ENABLED | SE_GROUP_MANDATORY, SE_GROUP_LOGON_ID | SE_GROUP_ENABLED };
    DWORD header = sizeof(TOKEN_GROUPS) + sizeof(SID_AND_ATTRIBUTES);
    *needed = header + GetLengthSid(sids[0]) + GetLengthSid(sids[1]);
    if (size < *needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    TOKEN_GROUPS *groups = (TOKEN_GROUPS *)buffer;
    BYTE *at = (BYTE *)buffer + header;
    groups->GroupCount = 2;
    // SU_FIXTURE_GROUPS=overcount: an answer that claims far more groups
    // than its buffer holds, none of them the logon SID.
    if (const char *mode = getenv("SU_FIXTURE_GROUPS"))
        if (strcmp(mode, "overcount") == 0) {
            groups->GroupCount = 0x10000000;
            attributes[1] = SE_GROUP_ENABLED;
        }
    for (int i = 0; i < 2; i++) {
        DWORD n = GetLengthSid(sids[i]);
        CopySid(n, at, sids[i]);
        groups->Groups[i].Sid = at;
        groups->Groups[i].Attributes = attributes[i];
        at += n;
    }
    return TRUE;
}

// The DACL of each window object su asks about, by handle.
struct WindowObject {
    HANDLE handle;
    PACL dacl;
} objects[2];

WindowObject *object_of(HANDLE h)
{
    for (WindowObject &o : objects) {
        if (o.handle == h)
            return &o;
        if (!o.handle) {
            o.handle = h;
            DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(administrators_sid);
            o.dacl = (PACL)malloc(size);
            InitializeAcl(o.dacl, size, ACL_REVISION);
            AddAccessAllowedAce(o.dacl, ACL_REVISION, 0xF037F, administrators_sid);
            return &o;
        }
    }
    return nullptr;
}

BOOL WINAPI fake_get_security(HANDLE h, PSECURITY_INFORMATION, PSECURITY_DESCRIPTOR sd, DWORD size, LPDWORD needed)
{
    WindowObject *o = object_of(h);
    SECURITY_DESCRIPTOR absolute;
    InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&absolute, TRUE, o ? o->dacl : nullptr, FALSE);
    *needed = size;
    return MakeSelfRelativeSD(&absolute, sd, needed);
}

BOOL WINAPI fake_set_security(HANDLE h, PSECURITY_INFORMATION, PSECURITY_DESCRIPTOR sd)
{
    WindowObject *o = object_of(h);
    BOOL present, defaulted;
    PACL dacl;
    if (!o || !GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) || !present || !dacl)
        return FALSE;
    free(o->dacl);
    o->dacl = (PACL)malloc(dacl->AclSize);
    memcpy(o->dacl, dacl, dacl->AclSize);
    return TRUE;
}

// "logon entries/all entries" of an object's DACL.
void describe(char *out, size_t size, const WindowObject &o)
{
    int logon = 0;
    if (o.dacl)
        for (DWORD i = 0; i < o.dacl->AceCount; i++) {
            void *ace;
            if (GetAce(o.dacl, i, &ace) && EqualSid(&((ACCESS_ALLOWED_ACE *)ace)->SidStart, logon_sid))
                logon++;
        }
    snprintf(out, size, "%d/%d", logon, o.dacl ? (int)o.dacl->AceCount : 0);
}

void describe_objects(char *out, size_t size)
{
    char station[16] = "-", desktop[16] = "-";
    WindowObject *s = object_of(GetProcessWindowStation());
    WindowObject *d = object_of(GetThreadDesktop(GetCurrentThreadId()));
    if (s)
        describe(station, sizeof station, *s);
    if (d)
        describe(desktop, sizeof desktop, *d);
    snprintf(out, size, "station %s, desktop %s", station, desktop);
}

bool password_cleared(void)
{
    for (size_t i = 0; i < password_length; i++)
        if (password_seen[i])
            return false;
    return true;
}

bool spawned;
bool spawned_with_fixture_token;
bool password_cleared_at_spawn;
char objects_at_spawn[64];

int __stdcall fake_create_as_user(void *token, const char *application, char *line, void *ps, void *ts,
                                  int inherit, unsigned long flags, void *environment, const char *directory,
                                  void *startup, void *information)
{
    spawned = true;
    spawned_with_fixture_token = token == fixture_token;
    password_cleared_at_spawn = password_cleared();
    describe_objects(objects_at_spawn, sizeof objects_at_spawn);
    return real_spawn_calls.create_process_as_user(token, application, line, ps, ts, inherit, flags,
                                                   environment, directory, startup, information);
}

}   // namespace

int main(int argc, char **argv)
{
    make_sids();
    su_calls.logon_user = fake_logon;
    su_calls.get_token_information = fake_token_information;
    su_calls.get_user_object_security = fake_get_security;
    su_calls.set_user_object_security = fake_set_security;
    spawn_calls.create_process_as_user = fake_create_as_user;
    int status = su_main(argc, argv);
    if (spawned) {
        fprintf(stderr, "fixture: child token: %s\n", spawned_with_fixture_token ? "the fixture user's" : "another");
        fprintf(stderr, "fixture: password cleared before the child: %s\n", password_cleared_at_spawn ? "yes" : "no");
        fprintf(stderr, "fixture: while the child ran: %s\n", objects_at_spawn);
    }
    char now[64];
    describe_objects(now, sizeof now);
    fprintf(stderr, "fixture: afterwards: %s\n", now);
    if (password_seen)
        fprintf(stderr, "fixture: password cleared: %s\n", password_cleared() ? "yes" : "no");
    return status;
}
