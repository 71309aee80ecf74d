// Unix paths: ROOTDIR mapping, kinds and prefixes, dirname and basename,
// command names, path_join, system paths and drives.  Run as "test_path
// win95" under a Windows 95 version setting (see test_path_win95.sh) it checks
// the Windows 95 system paths instead.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <rt/path.h>
#include <rt/users.h>
#include <unistd.h>
#include <rt/startup.h>
#include <windows.h>

struct IntCase {
    const char *path;
    int want;
};

static void test_kinds(void)
{
    static const IntCase kinds[] = {
        { "c:x", 1 }, { "\\\\srv\\x", 1 }, { "//srv", 1 }, { "/x", -1 }, { "\\x", -1 },
        { "x", 0 }, { "", 0 }, { "x:", 1 },
    };
    for (const IntCase &c : kinds) {
        test_case(c.path);
        CHECK_EQ(path_kind(c.path), c.want);
    }
    static const IntCase prefixes[] = {
        { "//srv/share/x", 11 }, { "//srv/share", 11 }, { "\\\\srv\\share\\x", 11 },
        { "//srv/", -1 }, { "//srv", -1 }, { "///share", -1 }, { "//srv//x", -1 },
        { "abc:d", 4 }, { "c:/x", 2 }, { "c:", 2 }, { "/usr/lib", -1 }, { "x", -1 },
    };
    for (const IntCase &c : prefixes) {
        test_case(c.path);
        CHECK_EQ(drive_prefix_length(c.path), c.want);
    }
    test_case(nullptr);
}

struct SplitCase {
    const char *path;
    const char *dir;
    const char *base;
};

static const SplitCase splits[] = {
    { "/usr/lib", "/usr", "lib" },
    { "/usr/lib/", "/usr", "lib" },
    { "/usr", "/", "usr" },
    { "/", "/", "" },
    { "c:foo", "c:", "foo" },
    { "c:/foo", "c:/", "foo" },
    { "c:\\a\\b\\\\", "c:\\a", "b" },
    { "foo", ".", "foo" },
    { "", ".", "." },
    { ".", ".", "." },
    { "..", ".", ".." },
    { "//srv/share/x", "//srv/share/", "x" },
    { "//srv/share", "//srv/share", "" },
    { "a/b/c", "a/b", "c" },
    { "c:", "c:", "" },
    { "c:/", "c:/", "" },
};

static void test_split(void)
{
    for (const SplitCase &c : splits) {
        test_case(c.path);
        char a[64], b[64];
        strcpy(a, c.path);
        strcpy(b, c.path);
        CHECK_STR(dirname(a), c.dir);
        CHECK_STR(basename(b), c.base);
    }
    test_case("NULL");
    CHECK_STR(dirname(nullptr), ".");
    CHECK_STR(basename(nullptr), ".");
    static const char *const commands[][2] = {
        { "C:\\BIN\\AWK.EXE", "awk" }, { "/usr/bin/sh", "sh" }, { "Diff.Exe", "diff" },
        { "z:\\a.b\\ED", "ed" }, { "prog.tar.gz", "prog.tar" },
    };
    for (const auto &c : commands) {
        test_case(c[0]);
        char a[64];
        strcpy(a, c[0]);
        CHECK_STR(command_name(a), c[1]);
    }
    // The last component without touching the path: trailing separators
    // leave it empty, and a drive colon ends the directory part too.
    static const char *const bases[][2] = {
        { "a/b/c", "c" }, { "a\\b", "b" }, { "c:x", "x" }, { "c:\\d/e.txt", "e.txt" },
        { "name", "name" }, { "dir/", "" }, { "", "" }, { "//srv/share", "share" },
    };
    for (const auto &c : bases) {
        test_case(c[0]);
        CHECK_STR(path_base_name(c[0]), c[1]);
    }
    test_case("separators");
    CHECK(is_path_separator('/') && is_path_separator('\\'));
    CHECK(!is_path_separator(':') && !is_path_separator('a') && !is_path_separator(0));
    test_case(nullptr);
}

static void test_join(void)
{
    static const char *const joins[][3] = {
        { "c:", "x", "c:x" }, { "/a/", "b", "/a/b" }, { "a", "", "a" }, { "", "b", "b" },
        { "a", "b", "a/b" }, { "a\\", "b", "a\\b" }, { "", "", "" },
    };
    for (const auto &c : joins) {
        test_case(c[2]);
        char *r = path_join(c[0], c[1]);
        CHECK_STR(r, c[2]);
        free(r);
    }
    test_case("limits");
    char dir[300];
    memset(dir, 'd', 254);
    dir[254] = 0;
    char *r = path_join(dir, "nam");   // 254 + "/" + 3 + NUL = 259 bytes
    CHECK(r != nullptr);
    free(r);
    errno = 0;
    CHECK(path_join(dir, "name5") == nullptr);   // 261 bytes
    CHECK_EQ(errno, -2);
    errno = 0;
    CHECK(path_join(nullptr, "x") == nullptr);
    CHECK_EQ(errno, -2);
    CHECK(path_join("x", nullptr) == nullptr);
    test_case(nullptr);
}

// The directories as the system gives them, with "/" separators.
static void probe_dirs(char *sys, char *win)
{
    GetSystemDirectoryA(sys, MAX_PATH);
    GetWindowsDirectoryA(win, MAX_PATH);
    for (char *s = sys; *s; s++)
        if (*s == '\\')
            *s = '/';
    for (char *s = win; *s; s++)
        if (*s == '\\')
            *s = '/';
}

static void check_system_paths(bool nt)
{
    char sys[MAX_PATH], win[MAX_PATH], path[3 * MAX_PATH];
    probe_dirs(sys, win);
    strcpy(path, "/zqvnt;");
    strcat(path, nt ? sys : win);
    strcat(path, ";");
    strcat(path, win);
    if (!nt)
        strcat(path, "/COMMAND");
    const char *want[SP_LAST + 1] = {
        path, "/zqvnt/sh.exe", "/etc", "/etc", "/etc", "/etc/nls", "/usr/spool", "/tmp",
        "nul", nt ? "CONIN$" : "con", "/zqvnt",
    };
    for (int i = 0; i <= SP_LAST; i++) {
        test_case(want[i]);
        char buf[3 * MAX_PATH];
        CHECK_EQ(system_path(i, buf, sizeof buf), strlen(want[i]) + 1);
        CHECK_STR(buf, want[i]);
        char *a = system_path_alloc(i);
        CHECK_STR(a, want[i]);
        free(a);
        CHECK_EQ(confstr(i, nullptr, 0), strlen(want[i]) + 1);
    }
    test_case("confstr size protocol");
    char small[8];
    memset(small, 'x', sizeof small);
    CHECK_EQ(system_path(SP_SHELL, small, 5), 14);
    CHECK_MEM(small, 6, "/zqv\0x", 6);
    memset(small, 'x', sizeof small);
    CHECK_EQ(system_path(SP_SHELL, small, 0), 14);
    CHECK_EQ(small[0], 'x');
    errno = 0;
    CHECK_EQ(system_path(11, small, sizeof small), 0);
    CHECK_EQ(errno, 1);
    errno = 0;
    CHECK_EQ(system_path(-1, small, sizeof small), 0);
    CHECK_EQ(errno, 1);
    char *e = system_path_alloc(11);
    CHECK_STR(e, "");
    free(e);   // new memory, like every _alloc result
    test_case(nullptr);
}

static void test_rootdir(void)
{
    // ROOTDIR is unset in the test environment; every path stays as it is.
    static const char *const paths[] = { "/etc/passwd", "etc", "c:/x", "\\x" };
    for (const char *p : paths) {
        test_case(p);
        CHECK_STR(rootdir_path(p), p);
    }
    test_set_env("ROOTDIR", "c:/tools/");
    static const char *const mapped[][2] = {
        { "/etc/passwd", "c:/tools/etc/passwd" },
        { "\\etc", "c:/tools\\etc" },
        { "etc", "etc" },
        { "c:/x", "c:/x" },
        { "//srv/share/x", "//srv/share/x" },     // a UNC name is left alone
        { "\\\\srv\\share", "\\\\srv\\share" },
    };
    for (const auto &c : mapped) {
        test_case(c[0]);
        CHECK_STR(rootdir_path(c[0]), c[1]);
    }
    test_case("ROOTDIR read once");
    test_set_env("ROOTDIR", "d:/other");
    CHECK_STR(rootdir_path("/tmp"), "c:/tools/tmp");
    char buf[64];
    system_path(SP_TMP, buf, sizeof buf);
    CHECK_STR(buf, "c:/tools/tmp");
    system_path(SP_NULL_DEVICE, buf, sizeof buf);
    CHECK_STR(buf, "nul");
    test_case(nullptr);
}

static void test_drives(void)
{
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    int here = (cwd[0] | 0x20) - 'a';
    CHECK_EQ(current_drive(), here);
    static const IntCase drives[] = {
        { "c:", 3 }, { "C:\\x", 3 }, { "z:y", 26 }, { "//srv/share", 0 }, { "1:", 0 },
    };
    for (const IntCase &c : drives) {
        test_case(c.path);
        CHECK_EQ(drive_number(c.path), c.want);
    }
    test_case("relative");
    CHECK_EQ(drive_number("x"), here + 1);
    CHECK_EQ(drive_number("/x"), here + 1);
    char root[4] = { cwd[0], ':', '\\', 0 };
    static const char *const roots[][2] = {
        { "//srv/share/dir", "//srv/share\\" }, { "d:/x", "d:\\" }, { "D:x", "D:\\" },
        { "x", nullptr }, { "/x", nullptr },
    };
    for (const auto &c : roots) {
        test_case(c[0]);
        char *r = volume_root(c[0]);
        CHECK_STR(r, c[1] ? c[1] : root);
        free(r);
    }
    test_case("no share");
    CHECK(volume_root("//srv") == nullptr);
    char *r = volume_root(nullptr);
    CHECK_STR(r, root);
    free(r);
    test_case(nullptr);
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "win95") == 0) {
        // The Wine version setting must have taken: GetVersion's top bit.
        CHECK((GetVersion() & 0x80000000u) != 0);
        CHECK(!system_is_nt());
        check_system_paths(false);
        return check_summary();
    }
    CHECK((GetVersion() & 0x80000000u) == 0);
    CHECK(system_is_nt());
    test_kinds();
    test_split();
    test_join();
    check_system_paths(true);
    test_rootdir();
    test_drives();
    return check_summary();
}
