// Temporary names, getcwd and chdir, sysconf and uname (also as Windows 95).
#include "check.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <rt/startup.h>
#include <rt/sysinfo.h>
#include <windows.h>

static char *env_block[8];

// Replaces the environment getenv sees.
static void set_env(const char *a, const char *b = nullptr)
{
    int n = 0;
    if (a)
        env_block[n++] = (char *)a;
    if (b)
        env_block[n++] = (char *)b;
    env_block[n] = nullptr;
    environ = env_block;
}

static void pid_hex(char *out)
{
    static const char hex[] = "0123456789ABCDEF";
    unsigned pid = GetCurrentProcessId() & 0xFFFF;
    for (int i = 3; i >= 0; i--, pid >>= 4)
        out[i] = hex[pid & 15];
    out[4] = 0;
}

static void test_tempnam(void)
{
    CreateDirectoryA("t", nullptr);
    char pid[8];
    pid_hex(pid);
    char want[64];

    test_case("sequence");
    set_env("X=1");
    char *a = tempnam("t", "sh");
    strcpy(want, "t/sh");
    strcat(want, pid);
    strcat(want, ".aaa");
    CHECK_STR(a, want);
    char *b = tempnam("t", "sh");
    want[strlen(want) - 1] = 'b';
    CHECK_STR(b, want);
    free(a);
    free(b);
    char place[9];
    for (int i = 3; i <= 26; i++)
        temp_name(place);
    a = tempnam("t", "sh");   // the 27th name
    strcpy(want + strlen(want) - 3, "aba");
    CHECK_STR(a, want);
    free(a);

    test_case("an existing name is passed over");
    strcpy(want + strlen(want) - 3, "abb");
    test_write_file(want, "x", 1);
    a = tempnam("t", "sh");
    strcpy(want + strlen(want) - 3, "abc");
    CHECK_STR(a, want);
    free(a);

    test_case("prefix of at most four characters");
    char prefix[] = "abcdefg";
    a = tempnam("t/", prefix);
    CHECK(a && strncmp(a, "t/abcd", 6) == 0 && a[6] == pid[0]);
    CHECK_STR(prefix, "abcdefg");
    free(a);
    a = tempnam("t\\", nullptr);
    CHECK(a && strncmp(a, "t/", 2) == 0 && strncmp(a + 2, pid, 4) == 0);
    free(a);

    test_case("TMPDIR when the directory is not usable");
    CreateDirectoryA("tmpdir", nullptr);
    set_env("TMPDIR=tmpdir");
    a = tempnam("nosuchdir", "x");
    CHECK(a && strncmp(a, "tmpdir/x", 8) == 0);
    free(a);
    a = tempnam(nullptr, "x");
    CHECK(a && strncmp(a, "tmpdir/x", 8) == 0);
    free(a);

    test_case("the current directory, then /tmp under ROOTDIR");
    // ROOTDIR is read once per process: the same value serves both cases.
    CreateDirectoryA("root", nullptr);
    RemoveDirectoryA("root/tmp");
    // Wine keeps no read-only attribute on a directory: a plain file stands
    // for a TMPDIR that cannot take the file.
    test_write_file("rofile", "x", 1);
    set_env("TMPDIR=rofile", "ROOTDIR=root");
    a = tempnam("rofile", "x");
    CHECK(a && strncmp(a, "./x", 3) == 0);
    free(a);
    CreateDirectoryA("root/tmp", nullptr);
    a = tempnam(nullptr, "x");
    CHECK(a && strncmp(a, "root/tmp/x", 10) == 0);
    free(a);
    set_env("X=1");
}

static void test_cwd(void)
{
    char start[MAX_PATH];
    GetCurrentDirectoryA(sizeof start, start);
    CreateDirectoryA("MixedDir", nullptr);
    CreateDirectoryA("MixedDir/Inner", nullptr);

    test_case("getcwd gives the stored spelling with slashes");
    SetCurrentDirectoryA("mixeddir\\INNER");
    char *cwd = getcwd(nullptr, 0);
    CHECK(cwd != nullptr);
    size_t n = cwd ? strlen(cwd) : 0;
    CHECK(n > 15 && strcmp(cwd + n - 15, "/MixedDir/Inner") == 0);
    bool backslash = false;
    for (size_t i = 0; i < n; i++)
        backslash = backslash || cwd[i] == '\\';
    CHECK(!backslash);
    free(cwd);

    test_case("getcwd into a buffer");
    char buf[MAX_PATH + 1];
    CHECK(getcwd(buf, sizeof buf) == buf);
    errno = 0;
    CHECK(getcwd(buf, 3) == nullptr);
    CHECK_EQ(errno, -5);
    SetCurrentDirectoryA(start);

    test_case("chdir sets the drive entry");
    char path[MAX_PATH + 20];
    strcpy(path, start);
    strcat(path, "\\MixedDir");
    path[0] = (char)(path[0] | 0x20);   // lower-case drive letter
    for (char *p = path; *p; p++)
        if (*p == '\\')
            *p = '/';
    CHECK_EQ(chdir(path), 0);
    char want[MAX_PATH + 20];
    strcpy(want, start);
    strcat(want, "\\MixedDir");
    char name[4] = { '=', (char)(start[0] & ~0x20), ':', 0 };
    char got[MAX_PATH];
    DWORD gl = GetEnvironmentVariableA(name, got, sizeof got);
    CHECK(gl > 0);
    CHECK_STR(gl ? got : "", want);
    const char *entry = nullptr;
    for (char **d = drive_entries; d && *d; d++)
        if (strncmp(*d, name, 3) == 0 && (*d)[3] == '=')
            entry = *d + 4;
    CHECK_STR(entry ? entry : "<none>", want);

    test_case("chdir errors");
    errno = 0;
    CHECK_EQ(chdir("nosuchdir"), -1);
    CHECK_EQ(errno, 2);
    char longpath[300];
    memset(longpath, 'x', 290);
    longpath[290] = 0;
    CHECK_EQ(chdir(longpath), -1);
    CHECK_EQ(errno, -2);
    SetCurrentDirectoryA(start);
}

static void test_sysconf(void)
{
    struct Case {
        int index;
        long want;
    };
    static const Case cases[] = {
        { 1, 16300 }, { 2, 25 }, { 3, 100 }, { 4, 100 }, { 5, 20 }, { 6, -1 }, { 7, -1 },
        { 8, 199009 }, { 9, 16 }, { 10, 3 }, { 20, 32767 }, { 21, 32768 }, { 22, 32767 },
        { 23, 2048 }, { 24, 2 }, { 25, 32 }, { 26, 2048 }, { 27, 255 }, { 28, 199209 },
        { 29, 199209 }, { 30, 1 }, { 34, 1 }, { 40, 1 }, { 42, 1 },
    };
    for (const Case &c : cases) {
        char name[32] = "sysconf ";
        size_t l = strlen(name);
        if (c.index >= 10)
            name[l++] = (char)('0' + c.index / 10);
        name[l++] = (char)('0' + c.index % 10);
        name[l] = 0;
        test_case(name);
        CHECK_EQ(sysconf(c.index), c.want);
    }
    static const int bad[] = { 0, 11, 19, 35, 39, 43, -1 };
    for (int i : bad) {
        test_case("sysconf out of the table");
        errno = 0;
        CHECK_EQ(sysconf(i), -1);
        CHECK_EQ(errno, 1);
    }
}

// Runs showuname, once as the system is and once with Wine's version
// setting for that program at Windows 95.
static void test_uname(void)
{
    test_case("uname here");
    struct utsname u;
    CHECK_EQ(uname(&u), 0);
    DWORD v = GetVersion();
    CHECK_STR(u.sysname, (v & 0x80000000u) ? "Windows_95" : "Windows_NT");
    char num[8];
    num[0] = (char)('0' + (v & 0xFF) % 10);
    num[1] = 0;
    CHECK_STR(u.release, (v & 0xFF) >= 10 ? u.release : num);
    CHECK_EQ(strlen(u.version), 2);
    CHECK(u.nodename[0] != 0);
    CHECK(u.machine[0] >= '1' && u.machine[0] <= '9');

    const char *key = "HKCU\\Software\\Wine\\AppDefaults\\showuname.exe";
    char cmd[600];
    ChildResult r;
    struct Setting {
        const char *version;
        const char *want;
    };
    static const Setting settings[] = {
        { "nt40", "Windows_NT 4 00 100\n" },
        { "win95", "Windows_95 4 00 0\n" },
    };
    for (const Setting &s : settings) {
        test_case(s.version);
        strcpy(cmd, "reg add ");
        strcat(cmd, key);
        strcat(cmd, " /v Version /d ");
        strcat(cmd, s.version);
        strcat(cmd, " /f");
        CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
        child_result_free(&r);
        CHECK(run_child(test_command("showuname", nullptr), nullptr, nullptr, 0, &r));
        CHECK_STR(r.out ? r.out : "", s.want);
        child_result_free(&r);
    }
    strcpy(cmd, "reg delete ");
    strcat(cmd, key);
    strcat(cmd, " /f");
    CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
    child_result_free(&r);
}

int main(int, char **, char **)
{
    char **saved = environ;
    test_tempnam();
    test_cwd();
    test_sysconf();
    test_uname();
    environ = saved;
    return check_summary();
}
