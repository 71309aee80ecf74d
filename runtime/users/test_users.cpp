// Users, groups and SIDs: what Wine's security calls really give, fakes of
// the calls for domains, servers and failures, and (in a child started with
// ZR_NTSECURITYINFO_OFF) the account files under ROOTDIR.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <unistd.h>
#include <pwd.h>
#include <grp.h>
#include <rt/users.h>
#include <windows.h>
#include <lm.h>

static unsigned char system_sid[12] = { 1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0 };

// S-1-5-21-a-b-c-rid
static void domain_sid(unsigned char *sid, unsigned long rid)
{
    static const unsigned long subs[4] = { 21, 1111, 2222, 3333 };
    sid[0] = 1;
    sid[1] = 5;
    memset(sid + 2, 0, 5);
    sid[7] = 5;
    memcpy(sid + 8, subs, 16);
    memcpy(sid + 24, &rid, 4);
}

static void test_real_calls(void)
{
    security_calls = real_security_calls;
    CHECK_EQ(security_info_mode(), 1);
    int uid = getuid();
    CHECK(uid >= 1);
    CHECK_EQ(geteuid(), uid);
    CHECK(getgid() >= 0);
    struct passwd *pw = getpwuid(uid);
    CHECK(pw != nullptr);
    if (pw)
        CHECK_STR(pw->pw_name, getlogin());
    CHECK_EQ(pw ? pw->pw_uid : -1, uid);
    // The home directory is what NetUserGetInfo level 2 says (Wine does
    // not implement that level: empty then).
    if (pw) {
        wchar_t wide[64];
        MultiByteToWideChar(CP_OEMCP, 0, getlogin(), -1, wide, 64);
        unsigned char *buf = nullptr;
        unsigned long status = security_calls.net_user_get_info(nullptr, wide, 2, &buf);
        if (status != 0)
            CHECK_STR(pw->pw_dir, "");
        else
            CHECK(pw->pw_dir[0] != 0);
        if (buf)
            security_calls.net_api_buffer_free(buf);
    }
    struct passwd *again = getpwnam(getlogin());
    CHECK_EQ(again ? again->pw_uid : -1, uid);
    gid_t groups[64];
    int n = getgroups(64, groups);
    CHECK(n >= 0);
    CHECK_EQ(getgroups(-1, groups), -1);
    CHECK(getpwuid(60000) == nullptr);
    CHECK_STR(getpwuid(0)->pw_name, "<unavail>");
    CHECK(getpwent() == nullptr);   // no file in security mode

    char text[SID_TEXT_MAX];
    CHECK_STR(sid_to_text(system_sid, text, sizeof text), "S-1-5-18");
    int sys = sid_table_lookup_sid(nullptr, system_sid);
    CHECK(sys >= 1);
    CHECK_STR(sid_table_name(sys), "SYSTEM");
    CHECK_STR(getpwuid(sys)->pw_name, "SYSTEM");   // NT AUTHORITY is left out

    // A SID nobody knows gets an id whose name is its text.
    unsigned char stranger[28];
    domain_sid(stranger, 4242);
    int id = sid_table_lookup_sid(nullptr, stranger);
    CHECK(id > sys);
    CHECK_STR(sid_table_name(id), "S-1-5-21-1111-2222-3333-4242");
    CHECK_EQ(sid_table_lookup_sid(nullptr, stranger), id);
    CHECK_STR(sid_to_account_name(nullptr, stranger), "S-1-5-21-1111-2222-3333-4242");
    CHECK_STR(sid_to_account_name(nullptr, system_sid), "NT AUTHORITY\\SYSTEM");
    errno = 0;
    CHECK_EQ(sid_table_lookup_sid(nullptr, nullptr), -1);
    CHECK_EQ(errno, EINVAL);
    unsigned char bad[8] = { 2, 0 };
    CHECK_EQ(sid_table_lookup_sid(nullptr, bad), -1);
    CHECK(sid_table_name(sid_table.count) == nullptr);
    CHECK(sid_table_sid(-1) == nullptr);
    // A privilege the token may lack gives 0 or 1 but never crashes; an unknown one gives 0.
    CHECK_EQ(set_privilege("SeNoSuchPrivilege", 1), 0);
}

static void test_sid_text(void)
{
    char text[SID_TEXT_MAX];
    // The longest SID: a non-decimal authority and 15 sub-authorities of 10 digits.
    unsigned char longest[8 + 60];
    longest[0] = 1;
    longest[1] = 15;
    for (int i = 2; i < 8; i++)
        longest[i] = 0xAB;
    memset(longest + 8, 0xFF, 60);
    CHECK(sid_to_text(longest, text, sizeof text) != nullptr);
    CHECK_EQ(strlen(text), 4 + 14 + 15 * 11);
    CHECK_EQ(strncmp(text, "S-1-0xabababababab-4294967295-", 30), 0);
    // A buffer too small: cut, terminated, NULL with errno 122.
    char small[9];
    errno = 0;
    CHECK(sid_to_text(system_sid, small, 8) == nullptr);
    CHECK_EQ(errno, ERROR_INSUFFICIENT_BUFFER);
    CHECK_STR(small, "S-1-5-1");
    CHECK(sid_to_text(system_sid, small, 9) != nullptr);
    CHECK(sid_to_text(system_sid, small, 0) == nullptr);
}

// --- fakes

struct FakeAccount {
    const char *server;   // null: any server
    unsigned long rid;
    const char *name, *domain;
    int use;
};

static const FakeAccount fake_accounts[] = {
    { "SRV1", 1001, "Jane Doe", "ACME CORP", 1 },
    { "SRV2", 1001, "jdoe", "OTHER", 1 },
    { nullptr, 513, "Domain Users", "ACME CORP", 2 },
    { nullptr, 2000, "Long Domain User", "ACME CORP", 1 },
};
static int sid_calls;
static const char *last_sid_server;

static int __stdcall fake_lookup_sid(const char *system, void *sid, char *name, unsigned long *nl, char *domain,
                                     unsigned long *dl, int *use)
{
    sid_calls++;
    last_sid_server = system;
    if (memcmp(sid, system_sid, sizeof system_sid) == 0) {
        strcpy(name, "SYSTEM");
        strcpy(domain, "NT AUTHORITY");
        *use = 5;
        return 1;
    }
    const unsigned char *b = (const unsigned char *)sid;
    if (b[1] != 5 || b[7] != 9) {
        SetLastError(ERROR_NONE_MAPPED);
        return 0;
    }
    unsigned long rid;
    memcpy(&rid, b + 24, 4);
    for (const FakeAccount &a : fake_accounts)
        if (a.rid == rid && (!a.server || (system && strcmp(system, a.server) == 0))) {
            strcpy(name, a.name);
            strcpy(domain, a.domain);
            *use = a.use;
            return 1;
        }
    SetLastError(ERROR_NONE_MAPPED);
    return 0;
}

static int name_calls;
static const char *last_name_server;
static int __stdcall fake_lookup_name(const char *system, const char *name, void *sid, unsigned long *sl,
                                      char *domain, unsigned long *dl, int *use)
{
    name_calls++;
    last_name_server = system;
    if (strcmp(name, "bob") != 0) {
        SetLastError(ERROR_NONE_MAPPED);
        return 0;
    }
    // The sizes first, as the real call does.
    if (*sl < 28 || *dl < 10) {
        *sl = 28;
        *dl = 10;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    domain_sid((unsigned char *)sid, 3000);
    strcpy(domain, "ACME CORP");
    *use = 1;
    return 1;
}

static unsigned long dc_status;
static unsigned long __stdcall fake_dc_name(const wchar_t *server, const wchar_t *domain, unsigned char **buf)
{
    if (dc_status)
        return dc_status;
    static wchar_t dc[] = L"\\\\DC01";
    *buf = (unsigned char *)dc;
    return 0;
}
static unsigned long __stdcall fake_buffer_free(void *) { return 0; }

static unsigned long __stdcall fake_user_info(const wchar_t *server, const wchar_t *user, unsigned long level,
                                              unsigned char **buf)
{
    static wchar_t home[] = L"C:\\Users\\jane";
    static wchar_t none[] = L"";
    static USER_INFO_2 info;
    if (wcscmp(user, L"Jane Doe") == 0)
        info.usri2_home_dir = home;
    else if (wcscmp(user, L"jdoe") == 0)
        info.usri2_home_dir = none;
    else
        return 2221;   // no such user
    *buf = (unsigned char *)&info;
    return 0;
}

static void test_fakes(void)
{
    security_calls = real_security_calls;
    security_calls.lookup_account_sid = fake_lookup_sid;
    security_calls.lookup_account_name = fake_lookup_name;
    security_calls.net_get_dc_name = fake_dc_name;
    security_calls.net_api_buffer_free = fake_buffer_free;
    security_calls.net_user_get_info = fake_user_info;

    // Domain names with blanks become "+"; the domain comes first.  The
    // per-server rule holds for SIDs outside NT AUTHORITY (authority 5, which
    // covers every S-1-5-21 account SID), so these use authority 9.
    unsigned char jane[28];
    domain_sid(jane, 1001);
    jane[7] = 9;
    int on1 = sid_table_lookup_sid("SRV1", jane);
    CHECK(on1 > 0);
    CHECK_STR(last_sid_server, "SRV1");
    struct passwd *pw = getpwuid(on1);
    CHECK_STR(pw->pw_name, "ACME+CORP\\Jane+Doe");
    CHECK_STR(pw->pw_dir, "C:\\Users\\jane");
    CHECK_EQ(pw->pw_gid, 0);
    CHECK_STR(pw->pw_shell, "");

    // Per server: the same SID on another server is another entry; on the
    // same server (ignoring case) the same one, without asking again.
    int on2 = sid_table_lookup_sid("SRV2", jane);
    CHECK(on2 > on1);
    CHECK_STR(getpwuid(on2)->pw_name, "OTHER\\jdoe");
    CHECK_STR(getpwuid(on2)->pw_dir, "\\users\\default");
    int calls = sid_calls;
    CHECK_EQ(sid_table_lookup_sid("srv1", jane), on1);
    CHECK_EQ(sid_calls, calls);
    CHECK_EQ(sid_table_find("SRV3", jane), -1);

    // NT AUTHORITY SIDs are always looked up with no server.
    int sys = sid_table_find(nullptr, system_sid);
    CHECK(sys > 0);
    CHECK_EQ(sid_table_lookup_sid("SRV1", system_sid), sys);
    CHECK_EQ(sid_table_find("ANY", system_sid), sys);
    unsigned char account[28];
    domain_sid(account, 1001);
    calls = sid_calls;
    int plain = sid_table_lookup_sid("SRV1", account);
    CHECK(last_sid_server == nullptr);
    CHECK_EQ(sid_calls, calls + 1);
    CHECK_EQ(sid_table_lookup_sid("SRV2", account), plain);

    // Groups: the record name, the index as gid, no members.
    unsigned char users[28];
    domain_sid(users, 513);
    users[7] = 9;
    int gid = sid_table_lookup_sid("SRV1", users);
    struct group *gr = getgrgid(gid);
    CHECK_STR(gr->gr_name, "ACME+CORP\\Domain+Users");
    CHECK_EQ(gr->gr_gid, gid);
    CHECK(gr->gr_mem[0] == nullptr);

    // By name: the 122 size query, then the look-up on the domain's server.
    name_calls = 0;
    pw = getpwnam("ACME CORP\\bob");
    CHECK(pw != nullptr);
    CHECK_EQ(name_calls, 2);
    CHECK_STR(last_name_server, "DC01");
    if (pw) {
        CHECK_STR(pw->pw_name, "ACME+CORP\\bob");
        CHECK_STR(pw->pw_dir, "");   // unknown to NetUserGetInfo
        int bob = pw->pw_uid;
        name_calls = 0;
        CHECK_EQ(getpwnam("acme corp\\BOB")->pw_uid, bob);   // found in the table
        CHECK_EQ(name_calls, 0);
    }
    errno = 0;
    CHECK(getpwnam("ACME CORP\\nobody") == nullptr);
    CHECK_EQ(errno, ERROR_NONE_MAPPED);

    // A failing NetGetDCName: no server, no record, errno its result.
    dc_status = 2453;   // no domain controller
    errno = 0;
    CHECK(domain_server("FARAWAY") == nullptr);
    CHECK_EQ(errno, 2453);
    CHECK(getpwnam("FARAWAY\\bob") == nullptr);
    dc_status = 0;
    CHECK_STR(domain_server("ACME CORP"), "DC01");
    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD cn = sizeof computer;
    GetComputerNameA(computer, &cn);
    CHECK_STR(domain_server(computer), computer);

    security_calls = real_security_calls;
}

// --- set_privilege through fakes of the token calls

static DWORD adjust_error;
static DWORD adjusted_attributes;
static int __stdcall fake_privilege_value(const char *system, const char *name, void *luid)
{
    if (strcmp(name, "SeDebugPrivilege") != 0) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return 0;
    }
    ((LUID *)luid)->LowPart = 20;
    ((LUID *)luid)->HighPart = 0;
    return 1;
}

static int __stdcall fake_adjust(void *token, int disable_all, void *state, unsigned long len, void *previous,
                                 unsigned long *previous_len)
{
    TOKEN_PRIVILEGES *tp = (TOKEN_PRIVILEGES *)state;
    adjusted_attributes = tp->Privileges[0].Attributes;
    SetLastError(adjust_error);
    return 1;   // as the real call: success even when not every privilege was assigned
}

static void test_set_privilege(void)
{
    security_calls = real_security_calls;
    security_calls.lookup_privilege_value = fake_privilege_value;
    security_calls.adjust_token_privileges = fake_adjust;
    struct Case {
        const char *name;
        int enable;
        DWORD error;
        int want, want_errno;
        DWORD attributes;
    } cases[] = {
        { "SeDebugPrivilege", 1, 0, 1, 0, SE_PRIVILEGE_ENABLED },
        { "SeDebugPrivilege", 0, 0, 1, 0, 0 },
        { "SeDebugPrivilege", -1, 0, 1, 0, 0 },
        { "SeDebugPrivilege", 1, ERROR_NOT_ALL_ASSIGNED, 0, ERROR_NOT_ALL_ASSIGNED, SE_PRIVILEGE_ENABLED },
        { "SeBogus", 1, 0, 0, ERROR_NO_SUCH_PRIVILEGE, 0 },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        adjust_error = c.error;
        adjusted_attributes = 0xDEAD;
        errno = -1;
        CHECK_EQ(set_privilege(c.name, c.enable), c.want);
        CHECK_EQ(errno, c.want_errno);
        if (c.want_errno != ERROR_NO_SUCH_PRIVILEGE)
            CHECK_EQ(adjusted_attributes, c.attributes);
    }
    test_case(nullptr);
    security_calls = real_security_calls;
}

// --- path_server through fakes of the drive calls

static unsigned __stdcall fake_drive_type(const char *root) { return root[0] == 'Z' ? DRIVE_REMOTE : DRIVE_FIXED; }
static int connection_calls;
static unsigned long __stdcall fake_connection(const char *local, char *remote, unsigned long *len)
{
    connection_calls++;
    strcpy(remote, "\\\\fileserver01234567\\share");
    return 0;
}

#include <rt/stat.h>

static void test_path_server(void)
{
    security_calls.get_drive_type = fake_drive_type;
    security_calls.wnet_get_connection = fake_connection;
    CHECK_STR(path_server("z:/work/x"), "fileserver01234");   // at most 15 characters
    CHECK_STR(path_server("Z:\\other"), "fileserver01234");
    CHECK_EQ(connection_calls, 1);   // the drive's answer is kept
    CHECK(path_server("c:/x") == nullptr);
    CHECK_STR(path_server("//unc/share/x"), "unc");
    CHECK_STR(path_server("\\\\host\\s"), "host");
    security_calls = real_security_calls;
}

// --- the account files, in a child

static void write_text(const char *path, const char *text)
{
    CHECK(test_write_file(path, text, strlen(text)));
}

static int account_files_child(void)
{
    CHECK_EQ(security_info_mode(), 0);
    CHECK_EQ(sid_terse(), 1);
    char text[SID_TEXT_MAX];
    unsigned char user[28];
    domain_sid(user, 1001);
    CHECK_STR(sid_to_text(user, text, sizeof text), "S-1-5-...-1001");
    CHECK_STR(sid_to_text(system_sid, text, sizeof text), "S-1-5-18");

    struct passwd *pw = getpwnam("joe");
    CHECK(pw != nullptr);
    if (pw) {
        CHECK_STR(pw->pw_name, "joe");
        CHECK_STR(pw->pw_passwd, "x");
        CHECK_STR(pw->pw_age, "12");
        CHECK_EQ(pw->pw_uid, 101);
        CHECK_EQ(pw->pw_gid, 20);
        CHECK_STR(pw->pw_comment, "Joe");
        CHECK_STR(pw->pw_gecos, "");
        CHECK_STR(pw->pw_dir, "/home/joe");
        CHECK_STR(pw->pw_shell, "/bin/sh");
    }
    pw = getpwuid(7);
    CHECK(pw != nullptr);
    if (pw) {
        CHECK_STR(pw->pw_name, "ann");
        CHECK_STR(pw->pw_passwd, "");
        CHECK_STR(pw->pw_age, "");
        CHECK_EQ(pw->pw_gid, 0);      // "x7" is not a number
        CHECK_STR(pw->pw_shell, "");  // missing fields are empty
    }
    // The over-long line is skipped whole: its tail is no record.
    CHECK(getpwnam("tail") == nullptr);
    CHECK(getpwnam("after") != nullptr);
    setpwent();
    int records = 0;
    while (getpwent())
        records++;
    CHECK_EQ(records, 3);
    endpwent();
    CHECK(getpwnam("nobody") == nullptr);

    struct group *gr = getgrnam("big");
    CHECK(gr != nullptr);
    if (gr) {
        CHECK_EQ(gr->gr_gid, 50);
        int n = 0;
        while (gr->gr_mem[n])
            n++;
        CHECK_EQ(n, 127);
        CHECK_STR(gr->gr_mem[0], "a");
        CHECK_STR(gr->gr_mem[126], "w");
    }
    gr = getgrgid(20);
    CHECK(gr != nullptr);
    if (gr) {
        CHECK_STR(gr->gr_name, "staff");
        CHECK_STR(gr->gr_mem[0], "joe");
        CHECK_STR(gr->gr_mem[1], "ann");
        CHECK(gr->gr_mem[2] == nullptr);
    }
    gr = getgrnam("bare");
    CHECK(gr != nullptr);
    if (gr) {
        CHECK_EQ(gr->gr_gid, 0);
        CHECK(gr->gr_mem[0] == nullptr);
    }
    gid_t list[8];
    CHECK_EQ(getgroups(8, list), 2);   // LOGNAME=joe: staff and wheel
    CHECK_EQ(list[0], 20);
    CHECK_EQ(list[1], 10);
    CHECK_EQ(getgroups(1, list), 1);
    // getuid: the login name's line, or 0 when it has none.
    CHECK_EQ(getuid(), 0);
    return check_summary();
}

static void test_account_files(void)
{
    CreateDirectoryA("root", nullptr);
    CreateDirectoryA("root\\etc", nullptr);
    // A line longer than the 128-byte buffer whose part beyond it looks like a record.
    char passwd[600] = "joe;x,12;101;20;Joe;/home/joe;/bin/sh\r\nann;;7;x7\n";
    size_t at = strlen(passwd);
    memset(passwd + at, 'x', 127);
    strcpy(passwd + at + 127, "tail;1;2;;;\nafter;;3;3;;;\n");
    write_text("root\\etc\\passwd", passwd);
    // 200 one-letter members fit in the 512-byte line buffer.
    char group[3000] = "staff;;20;joe,ann\nbig;;50;";
    for (int i = 0; i < 200; i++) {
        char m[3] = { (char)('a' + i % 26), ',', 0 };
        if (i == 199)
            m[1] = 0;
        strcat(group, m);
    }
    strcat(group, "\nbare;x\nwheel;;10;root,joe\n");
    write_text("root\\etc\\group", group);

    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    char env[1024];
    char *e = env;
    const char *entries[] = { "ZR_NTSECURITYINFO_OFF=1", "ZR_NTSECURITYINFO_SID_TERSE=1", "LOGNAME=joe", nullptr };
    for (int i = 0; entries[i]; i++) {
        strcpy(e, entries[i]);
        e += strlen(e) + 1;
    }
    strcpy(e, "ROOTDIR=");
    strcat(e, cwd);
    strcat(e, "\\root");
    e += strlen(e) + 1;
    *e = 0;
    ChildResult r;
    CHECK(run_child(test_command("test_users", "files"), env, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 0);
    if (r.exit_code != 0 && r.out)
        test_say(r.out);
    child_result_free(&r);
}

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "files") == 0)
        return account_files_child();
    test_sid_text();
    test_real_calls();
    test_fakes();
    test_set_privilege();
    test_path_server();
    test_account_files();
    return check_summary();
}
