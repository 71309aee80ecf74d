// rename, utime, chmod, chown, on_disk_name and the DOS time conversion.
#include "check.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <rt/fileops.h>
#include <windows.h>

static char *contents(const char *path)
{
    static char buf[64];
    size_t n;
    char *d = test_read_file(path, &n);
    strcpy(buf, d ? d : "<missing>");
    free(d);
    return buf;
}

static bool exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

static void test_rename(void)
{
    test_case("rename over an existing file");
    test_write_file("src", "new", 3);
    test_write_file("dst", "old", 3);
    CHECK_EQ(rename("src", "dst"), 0);
    CHECK(!exists("src"));
    CHECK_STR(contents("dst"), "new");

    test_case("rename to a new name");
    CHECK_EQ(rename("dst", "moved"), 0);
    CHECK_STR(contents("moved"), "new");

    test_case("rename across drives");
    errno = 0;
    CHECK_EQ(rename("a:x", "c:y"), -1);
    CHECK_EQ(errno, 17);
    CHECK_EQ(rename("moved", "a:moved"), -1);
    CHECK_EQ(errno, 17);
    CHECK(exists("moved"));

    test_case("rename onto itself changes nothing");
    CHECK_EQ(rename("moved", "moved"), 0);
    CHECK_STR(contents("moved"), "new");
    CHECK_EQ(rename("moved", "MOVED"), 0);
    CHECK_STR(contents("moved"), "new");
    CHECK_EQ(rename("moved", "./moved"), 0);
    CHECK_STR(contents("moved"), "new");
    DeleteFileA("alias");
    if (CreateHardLinkA("alias", "moved", nullptr)) {
        CHECK_EQ(rename("alias", "moved"), 0);
        CHECK(exists("alias"));
        CHECK_STR(contents("moved"), "new");
    }

    test_case("rename errors");
    errno = 0;
    CHECK_EQ(rename("nosuch", "other"), -1);
    CHECK_EQ(errno, 2);
    CreateDirectoryA("dir1", nullptr);
    CreateDirectoryA("dir2", nullptr);
    errno = 0;
    CHECK_EQ(rename("dir1", "dir2"), -1);
    CHECK(errno != 0);
    CHECK(exists("dir1") && exists("dir2"));
    CHECK_EQ(rename("dir1", "dir3"), 0);
    CHECK(exists("dir3"));
    RemoveDirectoryA("dir3");
    RemoveDirectoryA("dir2");
}

// Windows refuses to replace a read-only file with access denied; Wine
// replaces it.  The fakes behave as Windows does, or refuse every move (a
// target in use), or cannot change attributes.
enum FakeMove { MOVE_AS_WINDOWS, MOVE_REFUSED };
static FakeMove fake_move;
static bool fake_attributes_fail;
static int move_calls, attribute_sets;

static int __stdcall fake_move_file_ex(const char *from, const char *to, unsigned long flags)
{
    move_calls++;
    DWORD target = GetFileAttributesA(to);
    if (fake_move == MOVE_REFUSED ||
        (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return MoveFileExA(from, to, flags);
}

static int __stdcall fake_set_file_attributes(const char *path, unsigned long attributes)
{
    attribute_sets++;
    if (fake_attributes_fail) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return SetFileAttributesA(path, attributes);
}

static void test_rename_read_only(void)
{
    struct Case {
        const char *name;
        bool fake, read_only;
        FakeMove move;
        bool attributes_fail;
        int result, err, moves, sets;
        const char *target;      // contents of the target afterwards
        bool still_read_only;
    };
    static const Case cases[] = {
        { "Wine's own move over a read-only file", false, true, MOVE_AS_WINDOWS, false, 0, 0, 0, 0, "new",
          false },
        { "over a read-only file", true, true, MOVE_AS_WINDOWS, false, 0, 0, 2, 1, "new", false },
        { "over a writable file", true, false, MOVE_AS_WINDOWS, false, 0, 0, 1, 0, "new", false },
        { "refused again: the attribute comes back", true, true, MOVE_REFUSED, false, -1, 5, 2, 2, "old",
          true },
        { "refused over a writable file: no retry", true, false, MOVE_REFUSED, false, -1, 5, 1, 0, "old",
          false },
        { "attribute cannot be cleared", true, true, MOVE_AS_WINDOWS, true, -1, 5, 1, 1, "old", true },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        SetFileAttributesA("rodst", FILE_ATTRIBUTE_NORMAL);
        test_write_file("rosrc", "new", 3);
        test_write_file("rodst", "old", 3);
        if (c.read_only)
            SetFileAttributesA("rodst", FILE_ATTRIBUTE_READONLY);
        move_calls = attribute_sets = 0;
        fake_move = c.move;
        fake_attributes_fail = c.attributes_fail;
        if (c.fake) {
            rename_calls.move_file_ex = fake_move_file_ex;
            rename_calls.set_file_attributes = fake_set_file_attributes;
        }
        errno = 0;
        CHECK_EQ(rename("rosrc", "rodst"), c.result);
        CHECK_EQ(errno, c.err);
        rename_calls = real_rename_calls;
        if (c.fake) {
            CHECK_EQ(move_calls, c.moves);
            CHECK_EQ(attribute_sets, c.sets);
        }
        CHECK_STR(contents("rodst"), c.target);
        CHECK_EQ(exists("rosrc"), c.result != 0);
        CHECK_EQ((GetFileAttributesA("rodst") & FILE_ATTRIBUTE_READONLY) != 0, c.still_read_only);
    }
    test_case(nullptr);
    SetFileAttributesA("rodst", FILE_ATTRIBUTE_NORMAL);
    DeleteFileA("rodst");
    DeleteFileA("rosrc");
}

// Windows 95 has no replacing move: the helper runs there (Wine's version
// setting for renameto.exe) and must replace the target, never lose it.
static void test_rename_95(void)
{
    const char *key = "HKCU\\Software\\Wine\\AppDefaults\\renameto.exe";
    char cmd[600];
    ChildResult r;
    strcpy(cmd, "reg add ");
    strcat(cmd, key);
    strcat(cmd, " /v Version /d win95 /f");
    CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
    child_result_free(&r);

    struct Case {
        const char *name, *args, *out;
        const char *target;   // contents of the target afterwards
    };
    static const Case cases[] = {
        { "95: over an existing file", "w95a w95b", "0\n", "from a" },
        { "95: onto itself", "w95b W95B", "0\n", "from a" },
        { "95: missing source keeps the target", "w95none w95b", "-1 2\n", "from a" },
        { "95: a directory onto a file keeps both", "w95dir w95b", nullptr, "from a" },
    };
    CreateDirectoryA("w95dir", nullptr);
    test_write_file("w95a", "from a", 6);
    test_write_file("w95b", "from b", 6);
    for (const Case &c : cases) {
        test_case(c.name);
        CHECK(run_child(test_command("renameto", c.args), nullptr, nullptr, 0, &r));
        if (c.out)
            CHECK_STR(r.out ? r.out : "", c.out);
        else
            CHECK(r.out && strncmp(r.out, "-1 ", 3) == 0);
        CHECK_STR(contents("w95b"), c.target);
        child_result_free(&r);
    }
    CHECK(!exists("w95a"));
    CHECK(exists("w95dir"));
    RemoveDirectoryA("w95dir");
    strcpy(cmd, "reg delete ");
    strcat(cmd, key);
    strcat(cmd, " /f");
    CHECK(run_child(cmd, nullptr, nullptr, 0, &r));
    child_result_free(&r);
}

static time_t mtime_of(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mtime : -1;
}

static void test_utime(void)
{
    test_case("utime rounds to even seconds");
    test_write_file("timed", "x", 1);
    struct utimbuf t = { 1000000001, 1000000001 };
    CHECK_EQ(utime("timed", &t), 0);
    CHECK_EQ(mtime_of("timed"), 1000000000);
    t.modtime = 1200000000;
    CHECK_EQ(utime("timed", &t), 0);
    CHECK_EQ(mtime_of("timed"), 1200000000);

    test_case("utime keeps a file read-only");
    SetFileAttributesA("timed", FILE_ATTRIBUTE_READONLY);
    t.modtime = 1100000000;
    CHECK_EQ(utime("timed", &t), 0);
    CHECK_EQ(mtime_of("timed"), 1100000000);
    CHECK((GetFileAttributesA("timed") & FILE_ATTRIBUTE_READONLY) != 0);
    SetFileAttributesA("timed", FILE_ATTRIBUTE_NORMAL);

    test_case("utime with the DOS epoch leaves the time");
    t.modtime = 315532800;
    CHECK_EQ(utime("timed", &t), 0);
    CHECK_EQ(mtime_of("timed"), 1100000000);

    test_case("utime with no times takes the current time");
    CHECK_EQ(utime("timed", nullptr), 0);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    long long secs = (long long)((((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime) /
                                 10000000ULL) - 11644473600LL;
    long long got = mtime_of("timed");
    CHECK(got <= secs && got >= secs - 10);

    test_case("utime on a directory");
    CreateDirectoryA("tdir", nullptr);
    t.modtime = 1000000000;
    CHECK_EQ(utime("tdir", &t), 0);
    CHECK_EQ(mtime_of("tdir"), 1000000000);

    // The build made "locked" a directory this user cannot open.
    if (exists("locked")) {
        test_case("utime on a directory that cannot be opened");
        errno = 0;
        CHECK_EQ(utime("locked", &t), -1);
        CHECK_EQ(errno, 5);
    }

    test_case("utime errors");
    errno = 0;
    CHECK_EQ(utime("nosuch", &t), -1);
    CHECK_EQ(errno, 2);
}

static void test_chmod_chown(void)
{
    test_write_file("moded", "x", 1);
    struct Case {
        const char *name;
        mode_t mode;
        DWORD on, off;
    };
    static const Case cases[] = {
        { "0444 is read-only", 0444, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN },
        { "0644 is writable", 0644, 0, FILE_ATTRIBUTE_READONLY },
        { "h is hidden", 0644 | 04000, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY },
        { "a is archive", 0644 | 01000, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN },
        { "back to plain", 0666, 0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        CHECK_EQ(chmod("moded", c.mode), 0);
        DWORD a = GetFileAttributesA("moded");
        CHECK_EQ(a & c.on, c.on);
        CHECK_EQ(a & c.off, 0);
    }
    test_case("chmod errors");
    errno = 0;
    CHECK_EQ(chmod("nosuch", 0444), -1);
    CHECK_EQ(errno, 2);

    struct OwnerCase {
        const char *name, *path;
        uid_t uid;
        gid_t gid;
        int result, err;   // errno afterwards; 12345 is the value it had
    };
    const OwnerCase owner_cases[] = {
        { "an id outside the table keeps errno", "moded", 999, 0, -1, 12345 },
        { "a group outside the table keeps errno", "moded", 0, 999, -1, 12345 },
        { "outside the table, missing file", "nosuch", 999, 0, -1, 12345 },
        { "the null ids write nothing", "moded", 0, 0, 0, 12345 },
        { "the null ids of a missing file", "nosuch", 0, 0, -1, 2 },
        { "the null ids in a missing directory", "nodir/x", 0, 0, -1, 3 },
        { "the owner it has", "moded", getuid(), 0, 0, 12345 },
        { "the owner of a missing file", "nosuch", getuid(), 0, -1, 2 },
    };
    for (const OwnerCase &c : owner_cases) {
        test_case(c.name);
        errno = 12345;
        CHECK_EQ(chown(c.path, c.uid, c.gid), c.result);
        CHECK_EQ(errno, c.err);
    }
    test_case(nullptr);
}

static void test_names_and_times(void)
{
    test_case("on_disk_name");
    test_write_file("Stored.Name", "x", 1);
    char path[] = "./stored.NAME";
    CHECK(on_disk_name(path) == nullptr);
    CHECK_STR(path, "./Stored.Name");
    char missing[] = "./nosuch.file";
    CHECK(on_disk_name(missing) == nullptr);
    CHECK_STR(missing, "./nosuch.file");

    struct Case {
        time_t t;
        unsigned date, time;
    };
    static const Case cases[] = {
        { 315532800, 0, 0 },                 // the epoch stat uses for "unknown"
        { 0, 33, 0 },                        // before 1980: 1980-01-01 00:00:00
        { 315532801, 33, 0 },
        { 1000000001, (21 << 9) | (9 << 5) | 9, (1 << 11) | (46 << 5) | 20 },
        { 951782400, (20 << 9) | (2 << 5) | 29, 0 },   // 2000-02-29
        { 2147483647, (58 << 9) | (1 << 5) | 19, (3 << 11) | (14 << 5) | 3 },
    };
    for (const Case &c : cases) {
        test_case("time_to_dos");
        unsigned short date, time;
        time_to_dos(c.t, &date, &time);
        CHECK_EQ(date, c.date);
        CHECK_EQ(time, c.time);
    }
    test_case("time_to_filetime leaves the epoch alone");
    FILETIME f = {};
    time_to_filetime(315532800, &f);
    CHECK(f.dwLowDateTime == 0 && f.dwHighDateTime == 0);
    time_to_filetime(1000000000, &f);
    unsigned long long v = ((unsigned long long)f.dwHighDateTime << 32) | f.dwLowDateTime;
    CHECK_EQ((long long)(v / 10000000ULL) - 11644473600LL, 1000000000);
}

static void test_directories(void)
{
    test_case("mkdir makes a directory, refuses an existing name");
    CHECK_EQ(mkdir("newdir", 0700), 0);
    struct stat st;
    CHECK(stat("newdir", &st) == 0 && S_ISDIR(st.st_mode));
    errno = 0;
    CHECK_EQ(mkdir("newdir", 0700), -1);
    CHECK_EQ(errno, EEXIST);
    test_write_file("plainfile", "x", 1);
    errno = 0;
    CHECK_EQ(mkdir("plainfile", 0700), -1);
    CHECK_EQ(errno, EEXIST);
    errno = 0;
    CHECK_EQ(mkdir("nosuchparent/sub", 0700), -1);
    CHECK_EQ(errno, ENOTDIR);

    test_case("rmdir removes an empty directory only");
    test_write_file("newdir/inside", "x", 1);
    CHECK_EQ(rmdir("newdir"), -1);
    CHECK(stat("newdir", &st) == 0);
    unlink("newdir/inside");
    CHECK_EQ(rmdir("newdir"), 0);
    CHECK(stat("newdir", &st) != 0);
    errno = 0;
    CHECK_EQ(rmdir("newdir"), -1);
    CHECK_EQ(errno, ENOENT);
    unlink("plainfile");
}

int main(int, char **, char **)
{
    test_directories();
    test_rename();
    test_rename_read_only();
    test_rename_95();
    test_utime();
    test_chmod_chown();
    test_names_and_times();
    return check_summary();
}
