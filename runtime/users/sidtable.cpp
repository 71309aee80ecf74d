// The SidTable: every security identifier the process meets gets its index
// as a user or group id.  Also the SID text, privileges and domain servers.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/fd.h>
#include <rt/users.h>
#include <rt/win32.h>
#include <windows.h>
#include <lm.h>

// --- the security and network-account calls

static DllEntry netapi_entries[] = {
    { "NetUserGetInfo", nullptr },
    { "NetGetDCName", nullptr },
    { "NetApiBufferFree", nullptr },
    { nullptr, nullptr },
};

static bool netapi_bound(void)
{
    return load_dll_entries("NETAPI32.DLL", netapi_entries) != 0;
}

static unsigned long __stdcall bound_net_user_get_info(const wchar_t *server, const wchar_t *user,
                                                       unsigned long level, unsigned char **buffer)
{
    if (!netapi_bound())
        return ERROR_PROC_NOT_FOUND;
    typedef unsigned long(__stdcall * Fn)(const wchar_t *, const wchar_t *, unsigned long, unsigned char **);
    return ((Fn)netapi_entries[0].address)(server, user, level, buffer);
}

static unsigned long __stdcall bound_net_get_dc_name(const wchar_t *server, const wchar_t *domain,
                                                     unsigned char **buffer)
{
    if (!netapi_bound())
        return ERROR_PROC_NOT_FOUND;
    typedef unsigned long(__stdcall * Fn)(const wchar_t *, const wchar_t *, unsigned char **);
    return ((Fn)netapi_entries[1].address)(server, domain, buffer);
}

static unsigned long __stdcall bound_net_api_buffer_free(void *buffer)
{
    if (!netapi_bound())
        return ERROR_PROC_NOT_FOUND;
    typedef unsigned long(__stdcall * Fn)(void *);
    return ((Fn)netapi_entries[2].address)(buffer);
}

// advapi32 is bound on first use, as netapi32 and mpr are: a program that
// never asks about security loads none of them (loading one at start costs
// time and takes address space that the heap wants).  The wrappers also let
// the table be filled when the program is loaded, before any constructor.
static DllEntry advapi_entries[] = {
    { "LookupAccountSidA", nullptr },
    { "LookupAccountNameA", nullptr },
    { "OpenProcessToken", nullptr },
    { "GetTokenInformation", nullptr },
    { "GetUserNameA", nullptr },
    { "LookupPrivilegeValueA", nullptr },
    { "AdjustTokenPrivileges", nullptr },
    { "GetFileSecurityA", nullptr },
    { nullptr, nullptr },
};
enum { A_LOOKUP_SID, A_LOOKUP_NAME, A_OPEN_TOKEN, A_TOKEN_INFO, A_USER_NAME, A_PRIVILEGE_VALUE, A_ADJUST, A_FILE_SECURITY };

template <typename Fn> static Fn advapi(int which)
{
    if (!load_dll_entries("advapi32.dll", advapi_entries)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return (Fn)advapi_entries[which].address;
}

static int __stdcall real_lookup_account_sid(const char *system, void *sid, char *name, unsigned long *nl,
                                             char *domain, unsigned long *dl, int *use)
{
    auto fn = advapi<decltype(&LookupAccountSidA)>(A_LOOKUP_SID);
    SID_NAME_USE u = SidTypeUnknown;
    BOOL ok = fn && fn(system, sid, name, nl, domain, dl, &u);
    *use = u;
    return ok;
}

static int __stdcall real_lookup_account_name(const char *system, const char *name, void *sid,
                                              unsigned long *sl, char *domain, unsigned long *dl, int *use)
{
    auto fn = advapi<decltype(&LookupAccountNameA)>(A_LOOKUP_NAME);
    SID_NAME_USE u = SidTypeUnknown;
    BOOL ok = fn && fn(system, name, sid, sl, domain, dl, &u);
    *use = u;
    return ok;
}

static int __stdcall real_open_process_token(void *process, unsigned long access, void **token)
{
    auto fn = advapi<decltype(&OpenProcessToken)>(A_OPEN_TOKEN);
    return fn && fn(process, access, token);
}

static int __stdcall real_get_token_information(void *token, int info_class, void *buffer, unsigned long len,
                                                unsigned long *needed)
{
    auto fn = advapi<decltype(&GetTokenInformation)>(A_TOKEN_INFO);
    return fn && fn(token, (TOKEN_INFORMATION_CLASS)info_class, buffer, len, needed);
}

static int __stdcall real_get_user_name(char *buffer, unsigned long *len)
{
    auto fn = advapi<decltype(&GetUserNameA)>(A_USER_NAME);
    return fn && fn(buffer, len);
}

static int __stdcall real_get_computer_name(char *buffer, unsigned long *len)
{
    return GetComputerNameA(buffer, len);
}

static int __stdcall real_lookup_privilege_value(const char *system, const char *name, void *luid)
{
    auto fn = advapi<decltype(&LookupPrivilegeValueA)>(A_PRIVILEGE_VALUE);
    return fn && fn(system, name, (LUID *)luid);
}

static int __stdcall real_adjust_token_privileges(void *token, int disable_all, void *state, unsigned long len,
                                                  void *previous, unsigned long *previous_len)
{
    auto fn = advapi<decltype(&AdjustTokenPrivileges)>(A_ADJUST);
    return fn && fn(token, disable_all, (TOKEN_PRIVILEGES *)state, len, (TOKEN_PRIVILEGES *)previous,
                    previous_len);
}

static int __stdcall real_get_file_security(const char *path, unsigned long info, void *descriptor,
                                            unsigned long len, unsigned long *needed)
{
    auto fn = advapi<decltype(&GetFileSecurityA)>(A_FILE_SECURITY);
    return fn && fn(path, info, descriptor, len, needed);
}

static unsigned __stdcall real_get_drive_type(const char *root) { return GetDriveTypeA(root); }

// mpr, like netapi32, is bound on first use rather than loaded by every program.
static DllEntry mpr_entries[] = {
    { "WNetGetConnectionA", nullptr },
    { nullptr, nullptr },
};

static unsigned long __stdcall real_wnet_get_connection(const char *local, char *remote, unsigned long *len)
{
    if (!load_dll_entries("mpr.dll", mpr_entries))
        return ERROR_PROC_NOT_FOUND;
    typedef DWORD(WINAPI * Fn)(const char *, char *, DWORD *);
    return ((Fn)mpr_entries[0].address)(local, remote, len);
}

constexpr SecurityCalls real_security_calls = {
    real_lookup_account_sid,
    real_lookup_account_name,
    real_open_process_token,
    real_get_token_information,
    real_get_user_name,
    real_get_computer_name,
    real_lookup_privilege_value,
    real_adjust_token_privileges,
    real_get_file_security,
    real_get_drive_type,
    real_wnet_get_connection,
    bound_net_user_get_info,
    bound_net_get_dc_name,
    bound_net_api_buffer_free,
};

SecurityCalls security_calls = real_security_calls;

// --- small helpers

static bool names_equal(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// Both "none" (NULL or empty), or equal ignoring case.
static bool same_place(const char *a, const char *b)
{
    bool none_a = !a || !*a, none_b = !b || !*b;
    if (none_a || none_b)
        return none_a && none_b;
    return names_equal(a, b);
}

// --- the security-information mode

static int mode_settled, mode_on, terse_text;

static void settle_mode(void)
{
    if (mode_settled)
        return;
    mode_on = system_is_nt() && !getenv("ZR_NTSECURITYINFO_OFF");
    terse_text = getenv("ZR_NTSECURITYINFO_SID_TERSE") != nullptr;
    mode_settled = 1;
}

int security_info_mode(void) { settle_mode(); return mode_on; }
int sid_terse(void) { settle_mode(); return terse_text; }

// --- SIDs as bytes: revision, sub-authority count, 6-byte big-endian
// authority, then 32-bit sub-authorities.

enum { SID_MAX_SUBAUTHORITIES = 15 };

static bool sid_valid(const void *sid)
{
    const unsigned char *b = (const unsigned char *)sid;
    return b && b[0] == 1 && b[1] <= SID_MAX_SUBAUTHORITIES;
}

static size_t sid_length(const void *sid) { return 8 + 4 * ((const unsigned char *)sid)[1]; }

static bool sid_equal(const void *a, const void *b)
{
    return sid_length(a) == sid_length(b) && memcmp(a, b, sid_length(a)) == 0;
}

static bool nt_authority(const void *sid)
{
    static const unsigned char authority[6] = { 0, 0, 0, 0, 0, 5 };
    return memcmp((const unsigned char *)sid + 2, authority, 6) == 0;
}

static char *put_decimal(char *out, unsigned long v)
{
    char d[12];
    int n = 0;
    do
        d[n++] = (char)('0' + v % 10);
    while ((v /= 10));
    while (n)
        *out++ = d[--n];
    return out;
}

char *sid_to_text(const void *sid, char *buffer, size_t size)
{
    if (!buffer || size == 0) {
        errno = ERROR_INSUFFICIENT_BUFFER;
        return nullptr;
    }
    if (!sid_valid(sid)) {
        buffer[0] = 0;
        errno = EINVAL;
        return nullptr;
    }
    const unsigned char *b = (const unsigned char *)sid;
    char text[SID_TEXT_MAX];
    char *o = text;
    memcpy(o, "S-1-", 4);   // the revision is always printed as 1
    o += 4;
    if (b[2] == 0 && b[3] == 0) {
        o = put_decimal(o, (unsigned long)b[4] << 24 | (unsigned long)b[5] << 16 | b[6] << 8 | b[7]);
    } else {
        static const char hex[] = "0123456789abcdef";
        *o++ = '0';
        *o++ = 'x';
        for (int i = 2; i < 8; i++) {
            *o++ = hex[b[i] >> 4];
            *o++ = hex[b[i] & 15];
        }
    }
    int count = b[1], first = 0;
    if (sid_terse() && count > 1) {
        memcpy(o, "-...", 4);
        o += 4;
        first = count - 1;
    }
    for (int i = first; i < count; i++) {
        unsigned long sub;
        memcpy(&sub, b + 8 + 4 * i, 4);
        *o++ = '-';
        o = put_decimal(o, sub);
    }
    *o = 0;
    size_t len = (size_t)(o - text);
    if (len >= size) {
        memcpy(buffer, text, size - 1);
        buffer[size - 1] = 0;
        errno = ERROR_INSUFFICIENT_BUFFER;
        return nullptr;
    }
    memcpy(buffer, text, len + 1);
    return buffer;
}

// --- the table

SidTable sid_table;
static char local_computer[MAX_COMPUTERNAME_LENGTH + 1];
enum { SID_TABLE_STEP = 20 };

// A server or domain naming the local computer is stored as none.
static const char *not_local(const char *name)
{
    if (name && local_computer[0] && names_equal(name, local_computer))
        return nullptr;
    return name;
}

static bool table_ready(void)
{
    if (sid_table.entries)
        return true;
    unsigned long n = sizeof local_computer;
    if (!security_calls.get_computer_name(local_computer, &n))
        local_computer[0] = 0;
    sid_table.entries = (SidEntry *)calloc(SID_TABLE_STEP, sizeof(SidEntry));
    if (!sid_table.entries) {
        errno = ENOMEM;
        return false;
    }
    sid_table.capacity = SID_TABLE_STEP;
    static unsigned char null_sid[12] = { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    SidEntry *e = &sid_table.entries[0];
    e->sid = null_sid;
    e->type = SID_USE_WELL_KNOWN_GROUP;
    e->name = (char *)"<unavail>";
    e->domain = (char *)"";
    sid_table.count = 1;
    return true;
}

int sid_table_find(const char *server, const void *sid)
{
    if (!sid_valid(sid) || !table_ready())
        return -1;
    if (nt_authority(sid))
        server = nullptr;
    server = not_local(server);
    for (int i = 0; i < sid_table.count; i++) {
        SidEntry *e = &sid_table.entries[i];
        if (sid_equal(e->sid, sid) && same_place(e->server, server))
            return i;
    }
    return -1;
}

int sid_table_add(const void *sid, int type, const char *server, const char *domain, const char *name)
{
    if (!sid_valid(sid)) {
        errno = EINVAL;
        return -1;
    }
    int found = sid_table_find(server, sid);
    if (found >= 0)
        return found;
    if (!table_ready())
        return -1;
    if (nt_authority(sid))
        server = nullptr;
    server = not_local(server);
    domain = not_local(domain);
    if (sid_table.count == sid_table.capacity) {
        int cap = sid_table.capacity + SID_TABLE_STEP;
        SidEntry *grown = (SidEntry *)realloc(sid_table.entries, cap * sizeof(SidEntry));
        if (!grown) {
            errno = ENOMEM;
            return -1;
        }
        memset(grown + sid_table.capacity, 0, SID_TABLE_STEP * sizeof(SidEntry));
        sid_table.entries = grown;
        sid_table.capacity = cap;
    }
    SidEntry e = {};
    size_t len = sid_length(sid);
    e.sid = malloc(len);
    e.type = type;
    e.name = strdup(name ? name : "");
    e.server = server ? strdup(server) : nullptr;
    e.domain = domain ? strdup(domain) : nullptr;
    if (!e.sid || !e.name || (server && !e.server) || (domain && !e.domain)) {
        free(e.sid);
        free(e.name);
        free(e.server);
        free(e.domain);
        errno = ENOMEM;
        return -1;
    }
    memcpy(e.sid, sid, len);
    sid_table.entries[sid_table.count] = e;
    return sid_table.count++;
}

int sid_table_lookup_sid(const char *server, const void *sid)
{
    if (!sid_valid(sid)) {
        errno = EINVAL;
        return -1;
    }
    int found = sid_table_find(server, sid);
    if (found >= 0)
        return found;
    if (nt_authority(sid))
        server = nullptr;
    char name[200], domain[200];
    unsigned long nl = sizeof name, dl = sizeof domain;
    int use = 0;
    if (security_calls.lookup_account_sid(server, (void *)sid, name, &nl, domain, &dl, &use))
        return sid_table_add(sid, use, server, domain, name);
    char text[SID_TEXT_MAX];
    sid_to_text(sid, text, sizeof text);
    return sid_table_add(sid, SID_USE_UNKNOWN, server, nullptr, text);
}

int sid_table_find_name(const char *name, const char *domain)
{
    if (!name || !table_ready())
        return -1;
    domain = not_local(domain);
    for (int i = 0; i < sid_table.count; i++) {
        SidEntry *e = &sid_table.entries[i];
        if (names_equal(e->name, name) && same_place(e->domain, domain))
            return i;
    }
    return -1;
}

int sid_table_lookup_name(const char *name, const char *domain)
{
    if (!name) {
        errno = EINVAL;
        return -1;
    }
    if (!table_ready())
        return -1;
    const char *server = nullptr;
    if (domain && *domain) {
        server = domain_server(domain);
        if (!server)
            return -1;
    }
    char server_copy[256];
    if (server) {
        size_t n = strlen(server);
        if (n >= sizeof server_copy)
            n = sizeof server_copy - 1;
        memcpy(server_copy, server, n);
        server_copy[n] = 0;
        server = server_copy;
    }
    // The first call asks for the sizes; the second fills the buffers.
    unsigned long sid_len = 0, dom_len = 0;
    int use = 0;
    if (security_calls.lookup_account_name(server, name, nullptr, &sid_len, nullptr, &dom_len, &use)) {
        errno = EINVAL;   // sizes 0 cannot succeed
        return -1;
    }
    DWORD err = GetLastError();
    if (err != ERROR_INSUFFICIENT_BUFFER)
        return errno_from_code(err);
    void *sid = malloc(sid_len ? sid_len : 1);
    char *dom = (char *)malloc(dom_len + 1);
    int id = -1;
    if (!sid || !dom)
        errno = ENOMEM;
    else if (!security_calls.lookup_account_name(server, name, sid, &sid_len, dom, &dom_len, &use))
        errno_from_code(GetLastError());
    else
        id = sid_table_add(sid, use, server, dom, name);
    free(sid);
    free(dom);
    return id;
}

void *sid_table_sid(int id)
{
    return table_ready() && id >= 0 && id < sid_table.count ? sid_table.entries[id].sid : nullptr;
}

const char *sid_table_name(int id)
{
    return table_ready() && id >= 0 && id < sid_table.count ? sid_table.entries[id].name : nullptr;
}

const char *sid_table_domain(int id)
{
    return table_ready() && id >= 0 && id < sid_table.count ? sid_table.entries[id].domain : nullptr;
}

const char *sid_to_account_name(const char *server, const void *sid)
{
    static char result[257 + 16 + 1];
    char name[257], domain[16];
    unsigned long nl = sizeof name, dl = sizeof domain;
    int use;
    if (sid_valid(sid) &&
        security_calls.lookup_account_sid(server, (void *)sid, name, &nl, domain, &dl, &use)) {
        result[0] = 0;
        if (domain[0]) {
            strcpy(result, domain);
            strcat(result, "\\");
        }
        strcat(result, name);
        return result;
    }
    if (!sid_to_text(sid, result, sizeof result))
        result[0] = 0;
    return result;
}

int set_privilege(const char *privilege, int enable)
{
    TOKEN_PRIVILEGES tp;
    if (!security_calls.lookup_privilege_value(nullptr, privilege, &tp.Privileges[0].Luid))
        return errno_from_code(GetLastError()), 0;
    void *token;
    if (!security_calls.open_process_token(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return errno_from_code(GetLastError()), 0;
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = enable > 0 ? SE_PRIVILEGE_ENABLED : 0;
    SetLastError(0);
    security_calls.adjust_token_privileges(token, FALSE, &tp, 0, nullptr, nullptr);
    DWORD err = GetLastError();
    CloseHandle(token);
    errno = (int)err;
    return err == ERROR_SUCCESS;
}

const char *domain_server(const char *domain)
{
    static char server[256];
    if (!domain) {
        errno = EINVAL;
        return nullptr;
    }
    table_ready();
    if (local_computer[0] && names_equal(domain, local_computer)) {
        strcpy(server, local_computer);
        return server;
    }
    wchar_t wide[256];
    if (!MultiByteToWideChar(CP_OEMCP, 0, domain, -1, wide, 256)) {
        errno_from_code(GetLastError());
        return nullptr;
    }
    unsigned char *buf = nullptr;
    unsigned long status = security_calls.net_get_dc_name(nullptr, wide, &buf);
    if (status != 0 || !buf) {
        errno = (int)status;
        return nullptr;
    }
    const wchar_t *w = (const wchar_t *)buf;
    while (*w == L'\\')
        w++;
    int n = WideCharToMultiByte(CP_OEMCP, 0, w, -1, server, 255, nullptr, nullptr);
    server[n > 0 ? n - 1 : 0] = 0;
    security_calls.net_api_buffer_free(buf);
    return server;
}
