// passwd and group records and the process's ids: from the SidTable and the
// Windows account services, or from the account files.
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <errno.h>
#include <unistd.h>
#include <pwd.h>
#include <grp.h>
#include <rt/fd.h>
#include <rt/users.h>
#include "acctfile.h"
#include <windows.h>
#include <lm.h>

// --- records from SidTable entries

enum { RECORD_NAME_MAX = 2 * 256 + 2, HOME_MAX = 260 };

static char record_name[RECORD_NAME_MAX];
static char home_dir[HOME_MAX];
static char home_for[257];    // the account whose home directory home_dir holds
static char empty_text[1];
static struct passwd sec_pw;
static struct group sec_gr;
static char *no_members[1];

// Domain, "\" and name, or the name alone for the local and the built-in
// domains; blanks become "+" so that names stay single words in lists.
static char *entry_record_name(int id)
{
    const char *name = sid_table_name(id), *domain = sid_table_domain(id);
    record_name[0] = 0;
    if (domain && *domain && strcasecmp(domain, "BUILTIN") != 0 &&
        strcasecmp(domain, "NT AUTHORITY") != 0 && strlen(domain) < 256) {
        strcpy(record_name, domain);
        strcat(record_name, "\\");
    }
    size_t used = strlen(record_name), n = strlen(name);
    if (used + n >= sizeof record_name)
        n = sizeof record_name - used - 1;
    memcpy(record_name + used, name, n);
    record_name[used + n] = 0;
    for (char *p = record_name; *p; p++)
        if (*p == ' ')
            *p = '+';
    return record_name;
}

static const char *user_home(const char *account)
{
    if (!account || strcmp(account, "<unavail>") == 0)
        return "";
    if (home_for[0] && strcmp(home_for, account) == 0)
        return home_dir;
    wchar_t wide[257];
    if (strlen(account) >= sizeof home_for || !MultiByteToWideChar(CP_OEMCP, 0, account, -1, wide, 257))
        return "";
    unsigned char *buf = nullptr;
    if (security_calls.net_user_get_info(nullptr, wide, 2, &buf) != 0 || !buf)
        return "";
    const USER_INFO_2 *info = (const USER_INFO_2 *)buf;
    home_dir[0] = 0;
    if (info->usri2_home_dir && info->usri2_home_dir[0]) {
        int n = WideCharToMultiByte(CP_OEMCP, 0, info->usri2_home_dir, -1, home_dir, sizeof home_dir,
                                    nullptr, nullptr);
        home_dir[n > 0 ? n - 1 : 0] = 0;
    }
    if (!home_dir[0])
        strcpy(home_dir, "\\users\\default");
    security_calls.net_api_buffer_free(buf);
    strcpy(home_for, account);
    return home_dir;
}

static struct passwd *passwd_from_entry(int id)
{
    if (!sid_table_sid(id))
        return nullptr;
    sec_pw.pw_name = entry_record_name(id);
    sec_pw.pw_passwd = empty_text;
    sec_pw.pw_uid = (unsigned short)id;
    sec_pw.pw_gid = 0;
    sec_pw.pw_age = empty_text;
    sec_pw.pw_comment = empty_text;
    sec_pw.pw_gecos = empty_text;
    sec_pw.pw_dir = (char *)user_home(sid_table_name(id));
    sec_pw.pw_shell = empty_text;
    return &sec_pw;
}

static struct group *group_from_entry(int id)
{
    if (!sid_table_sid(id))
        return nullptr;
    sec_gr.gr_name = entry_record_name(id);
    sec_gr.gr_passwd = empty_text;
    sec_gr.gr_gid = (unsigned short)id;
    no_members[0] = nullptr;
    sec_gr.gr_mem = no_members;
    return &sec_gr;
}

// "domain\name" or "name": the table entry, found or looked up.
static int entry_by_account(const char *account)
{
    char domain[256];
    const char *name = account, *slash = strchr(account, '\\');
    const char *dom = nullptr;
    if (slash) {
        size_t n = (size_t)(slash - account);
        if (n >= sizeof domain) {
            errno = EINVAL;
            return -1;
        }
        memcpy(domain, account, n);
        domain[n] = 0;
        dom = domain;
        name = slash + 1;
    }
    int id = sid_table_find_name(name, dom);
    return id >= 0 ? id : sid_table_lookup_name(name, dom);
}

// --- passwd

extern "C" void setpwent(void)
{
    if (!security_info_mode())
        passwd_file_rewind();
}

extern "C" struct passwd *getpwent(void)
{
    return security_info_mode() ? nullptr : passwd_file_next();
}

extern "C" void endpwent(void)
{
    passwd_file_close();
}

extern "C" struct passwd *getpwnam(const char *name)
{
    if (!name)
        return nullptr;
    if (security_info_mode()) {
        int id = entry_by_account(name);
        return id >= 0 ? passwd_from_entry(id) : nullptr;
    }
    passwd_file_rewind();
    for (struct passwd *pw; (pw = passwd_file_next()) != nullptr;)
        if (strcmp(pw->pw_name, name) == 0)
            return pw;
    return nullptr;
}

extern "C" struct passwd *getpwuid(uid_t uid)
{
    if (security_info_mode())
        return passwd_from_entry(uid);
    passwd_file_rewind();
    for (struct passwd *pw; (pw = passwd_file_next()) != nullptr;)
        if (pw->pw_uid == uid)
            return pw;
    return nullptr;
}

// --- group

extern "C" void setgrent(void)
{
    if (!security_info_mode())
        group_file_rewind();
}

extern "C" struct group *getgrent(void)
{
    return security_info_mode() ? nullptr : group_file_next();
}

extern "C" void endgrent(void)
{
    group_file_close();
}

extern "C" struct group *getgrnam(const char *name)
{
    if (!name)
        return nullptr;
    if (security_info_mode()) {
        int id = entry_by_account(name);
        return id >= 0 ? group_from_entry(id) : nullptr;
    }
    group_file_rewind();
    for (struct group *gr; (gr = group_file_next()) != nullptr;)
        if (strcmp(gr->gr_name, name) == 0)
            return gr;
    return nullptr;
}

extern "C" struct group *getgrgid(gid_t gid)
{
    if (security_info_mode())
        return group_from_entry(gid);
    group_file_rewind();
    for (struct group *gr; (gr = group_file_next()) != nullptr;)
        if (gr->gr_gid == gid)
            return gr;
    return nullptr;
}

// --- the process's ids

static bool ids_cached;
static int cached_uid, cached_gid;
static int *token_groups;
static int token_group_count;

static void *token_info(void *token, TOKEN_INFORMATION_CLASS what)
{
    unsigned long need = 0;
    security_calls.get_token_information(token, what, nullptr, 0, &need);
    if (!need)
        return nullptr;
    void *buf = malloc(need);
    if (buf && !security_calls.get_token_information(token, what, buf, need, &need)) {
        free(buf);
        return nullptr;
    }
    return buf;
}

static void cache_ids(void)
{
    if (ids_cached)
        return;
    ids_cached = true;
    if (!security_info_mode()) {
        struct passwd *pw = getpwnam(getlogin());
        cached_uid = pw ? pw->pw_uid : 0;
        cached_gid = pw ? pw->pw_gid : 0;
        return;
    }
    cached_uid = cached_gid = -1;
    void *token;
    if (!security_calls.open_process_token(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        errno_from_win32();
        return;
    }
    if (TOKEN_USER *u = (TOKEN_USER *)token_info(token, TokenUser)) {
        cached_uid = sid_table_lookup_sid(nullptr, u->User.Sid);
        free(u);
    }
    if (TOKEN_PRIMARY_GROUP *g = (TOKEN_PRIMARY_GROUP *)token_info(token, TokenPrimaryGroup)) {
        cached_gid = sid_table_lookup_sid(nullptr, g->PrimaryGroup);
        free(g);
    }
    if (TOKEN_GROUPS *gs = (TOKEN_GROUPS *)token_info(token, TokenGroups)) {
        token_groups = (int *)malloc((gs->GroupCount + 1) * sizeof(int));
        for (DWORD i = 0; token_groups && i < gs->GroupCount; i++) {
            int id = sid_table_lookup_sid(nullptr, gs->Groups[i].Sid);
            if (id >= 0)
                token_groups[token_group_count++] = id;
        }
        free(gs);
    }
    CloseHandle(token);
}

extern "C" uid_t getuid(void) { cache_ids(); return cached_uid; }
extern "C" uid_t geteuid(void) { cache_ids(); return cached_uid; }
extern "C" gid_t getgid(void) { cache_ids(); return cached_gid; }
extern "C" gid_t getegid(void) { cache_ids(); return cached_gid; }

extern "C" int getgroups(int count, gid_t *list)
{
    if (count < 0) {
        errno = EINVAL;
        return -1;
    }
    if (security_info_mode()) {
        cache_ids();
        int n = 0;
        for (; n < count && n < token_group_count; n++)
            list[n] = token_groups[n];
        return n;
    }
    const char *login = getenv("LOGNAME");
    if (!login) {
        errno = EINVAL;
        return -1;
    }
    int n = 0;
    group_file_rewind();
    for (struct group *gr; n < count && (gr = group_file_next()) != nullptr;)
        for (char **m = gr->gr_mem; *m; m++)
            if (strcmp(*m, login) == 0) {
                list[n++] = gr->gr_gid;
                break;
            }
    return n;
}

extern "C" char *getlogin(void)
{
    static char login[16];
    char name[16];
    unsigned long n = sizeof name;
    if (security_calls.get_user_name(name, &n))
        strcpy(login, name);
    return login;
}
