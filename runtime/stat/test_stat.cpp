// stat, fstat and access over files the test makes itself.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <rt/fd.h>
#include <rt/stat.h>
#include <rt/users.h>
#include <windows.h>

static void make_file(const char *name, DWORD attrs)
{
    SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
    CHECK(test_write_file(name, "hello", 5));
    if (attrs)
        CHECK(SetFileAttributesA(name, attrs));
}

// The archive bit follows whatever the file system keeps; compare the rest.
static unsigned long without_archive(mode_t m) { return m & ~(mode_t)S_ISVTX; }

static void test_modes(void)
{
    struct stat st;
    make_file("plain.txt", 0);
    CHECK_EQ(stat("plain.txt", &st), 0);
    CHECK_EQ(without_archive(st.st_mode), 0100777);
    CHECK_EQ(st.st_size, 5);
    CHECK_EQ(st.st_ino, 3);
    CHECK_EQ(st.st_nlink, 1);
    CHECK_EQ(st.st_uid, 0);   // not asked for by default
    CHECK(st.st_dev >= 1 && st.st_dev <= 26);   // the default options include the drive

    make_file("ro.txt", FILE_ATTRIBUTE_READONLY);
    CHECK_EQ(stat("ro.txt", &st), 0);
    CHECK_EQ(without_archive(st.st_mode), 0100555 | 0x10000);
    make_file("ro-arch.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    CHECK_EQ(stat("ro-arch.txt", &st), 0);
    CHECK_EQ(st.st_mode, 0100555 | 01000 | 0x10000);
    CHECK_EQ(access("ro.txt", W_OK), -1);
    CHECK_EQ(errno, EACCES);
    CHECK_EQ(access("ro.txt", R_OK | F_OK), 0);
    CHECK_EQ(access("plain.txt", W_OK | X_OK), 0);
    errno = 0;
    CHECK_EQ(access("plain.txt", 8), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(access("missing", F_OK), -1);
    CHECK_EQ(errno, ENOENT);
    SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA("ro-arch.txt", FILE_ATTRIBUTE_NORMAL);

    // Wine shows dot-files as hidden.
    make_file(".dotfile", 0);
    CHECK_EQ(stat(".dotfile", &st), 0);
    CHECK_EQ(st.st_mode & S_ISUID, S_ISUID);

    CreateDirectoryA("dir", nullptr);
    CHECK_EQ(stat("dir", &st), 0);
    CHECK(S_ISDIR(st.st_mode));
    CHECK_EQ(stat("dir/", &st), 0);
    CHECK(S_ISDIR(st.st_mode));
    CHECK_EQ(stat("c:/", &st), 0);
    CHECK(S_ISDIR(st.st_mode));
    CHECK_EQ(st.st_ino, 2);

    struct ErrCase {
        const char *path;
        int err;
    } errs[] = { { "c:/x*", ENOENT },         { "pl?in.txt", ENOENT },  { "", ENOENT },
                 { "nothere/x", ENOTDIR },     { "nothere.txt", ENOENT }, { "nothere/", ENOENT },
                 // A trailing separator names a directory.
                 { "plain.txt/", ENOTDIR },    { "plain.txt\\", ENOTDIR }, { "plain.txt//", ENOTDIR },
                 { "dir/../plain.txt/", ENOTDIR } };
    for (const ErrCase &c : errs) {
        test_case(c.path);
        errno = 0;
        CHECK_EQ(stat(c.path, &st), -1);
        CHECK_EQ(errno, c.err);
    }
    test_case(nullptr);
    errno = 0;
    CHECK_EQ(stat(nullptr, &st), -1);
    CHECK_EQ(errno, EINVAL);
    char longname[400];
    memset(longname, 'a', 300);
    longname[300] = 0;
    CHECK_EQ(stat(longname, &st), -1);
    CHECK_EQ(errno, ENAMETOOLONG);
}

static void test_times(void)
{
    make_file("odd.txt", 0);
    SYSTEMTIME t = { 2001, 9, 0, 9, 1, 46, 41, 0 };   // 2001-09-09 01:46:41 UTC
    FILETIME ft;
    SystemTimeToFileTime(&t, &ft);
    HANDLE h = CreateFileA("odd.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK(SetFileTime(h, &ft, &ft, &ft));
    CloseHandle(h);
    struct stat st;
    CHECK_EQ(stat("odd.txt", &st), 0);
    CHECK_EQ(st.st_mtime, 1000000000);   // 1000000001 comes back even
    CHECK_EQ(st.st_atime, 1000000000);
    CHECK_EQ(st.st_ctime, 1000000000);
    unsigned saved = stat_options;
    stat_options = 0;
    CHECK_EQ(stat("odd.txt", &st), 0);
    CHECK_EQ(st.st_mtime, 0);
    stat_options = saved;
    CHECK_EQ(dos_to_time((21 << 9) | (9 << 5) | 9, (1 << 11) | (46 << 5) | 20), 1000000000);
    CHECK_EQ(dos_to_time((20 << 9) | (2 << 5) | 29, 0), 951782400);   // 2000-02-29
    CHECK_EQ(dos_to_time((0 << 9) | (1 << 5) | 1, 0), 315532800);    // 1980-01-01
}

static void test_links(void)
{
    make_file("orig.txt", 0);
    DeleteFileA("link.txt");
    CHECK(CreateHardLinkA("link.txt", "orig.txt", nullptr));
    struct stat st, st2;
    CHECK_EQ(stat("orig.txt", &st), 0);
    CHECK_EQ(st.st_nlink, 1);   // not asked for
    unsigned saved = stat_options;
    stat_options = saved | STAT_LINKS;
    CHECK_EQ(stat("orig.txt", &st), 0);
    CHECK_EQ(st.st_nlink, 2);
    CHECK_EQ(st.st_ino, 3);
    stat_options = saved | STAT_INODE;
    CHECK_EQ(stat("orig.txt", &st), 0);
    CHECK_EQ(stat("link.txt", &st2), 0);
    HANDLE h = CreateFileA("orig.txt", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    CHECK(GetFileInformationByHandle(h, &info));
    CHECK_EQ(file_internal_id(h), info.nFileIndexLow & 0xFFFF);
    CloseHandle(h);
    CHECK_EQ(st.st_ino, info.nFileIndexLow & 0xFFFF);
    CHECK_EQ(st2.st_ino, st.st_ino);
    CHECK_EQ(st.st_nlink, 2);
    // A directory named with a trailing separator is the directory itself,
    // not a root known only by its attributes.
    CreateDirectoryA("dir", nullptr);
    h = CreateFileA("dir", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    CHECK(GetFileInformationByHandle(h, &info));
    CloseHandle(h);
    static const char *const dir_names[] = { "dir", "dir/", "dir\\", "dir//" };
    for (const char *name : dir_names) {
        test_case(name);
        CHECK_EQ(stat(name, &st), 0);
        CHECK(S_ISDIR(st.st_mode));
        CHECK_EQ(st.st_ino, info.nFileIndexLow & 0xFFFF);
    }
    test_case(nullptr);
    stat_options = saved;
    CHECK_EQ(stat("dir/", &st), 0);
    CHECK_EQ(st.st_ino, 3);
    stat_options = saved | STAT_DEV;
    CHECK_EQ(stat("c:/", &st), 0);
    CHECK_EQ(st.st_dev, 3);
    stat_options = saved;
}

static void test_fstat(void)
{
    make_file("f.txt", 0);
    int fd = open("f.txt", O_RDONLY);
    CHECK(fd >= 0);
    struct stat st;
    CHECK_EQ(fstat(fd, &st), 0);
    CHECK_EQ(st.st_size, 5);
    CHECK(S_ISREG(st.st_mode));
    CHECK_EQ(st.st_uid, 0);
    close(fd);
    // fstat of an open file tells what stat tells of its name, except the
    // owner and the drive, which only stat fills.
    make_file("ro.txt", FILE_ATTRIBUTE_READONLY);
    static const char *const agreeing[] = { "f.txt", "ro.txt", "orig.txt", "link.txt", "odd.txt" };
    unsigned saved = stat_options;
    stat_options = saved | STAT_LINKS;
    for (const char *name : agreeing) {
        test_case(name);
        struct stat by_name, by_fd;
        int d = open(name, O_RDONLY);
        CHECK(d >= 0);
        CHECK_EQ(fstat(d, &by_fd), 0);
        CHECK_EQ(stat(name, &by_name), 0);
        close(d);
        CHECK_EQ((unsigned long)by_fd.st_mode, (unsigned long)by_name.st_mode);
        CHECK_EQ(by_fd.st_size, by_name.st_size);
        CHECK_EQ(by_fd.st_nlink, by_name.st_nlink);
        CHECK_EQ(by_fd.st_mtime, by_name.st_mtime);
        CHECK_EQ(by_fd.st_atime, by_name.st_atime);
        CHECK_EQ(by_fd.st_ctime, by_name.st_ctime);
        CHECK_EQ(by_fd.st_dev, 0);
    }
    test_case(nullptr);
    stat_options = saved;
    int bad[] = { fd, -1, 1000 };
    for (int b : bad) {
        errno = 0;
        CHECK_EQ(fstat(b, &st), -1);
        CHECK_EQ(errno, EBADF);
    }
}

// --- owners: Wine's real ones, and fakes of GetFileSecurity

static int security_calls_made;
// 0 fails, 1 no owner, 2 the real descriptor, 3 a larger buffer first, 4 the null SID as owner,
// 5 owner and group offsets that wrap around past the end of the buffer
static DWORD fake_mode;
static int __stdcall fake_file_security(const char *path, unsigned long info, void *sd, unsigned long len,
                                        unsigned long *need)
{
    security_calls_made++;
    if (fake_mode == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (fake_mode == 1 || fake_mode == 4) {
        static SECURITY_DESCRIPTOR empty;
        static unsigned char null_sid[12] = { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        InitializeSecurityDescriptor(&empty, SECURITY_DESCRIPTOR_REVISION);
        if (fake_mode == 4) {
            SetSecurityDescriptorOwner(&empty, null_sid, FALSE);
            SetSecurityDescriptorGroup(&empty, null_sid, FALSE);
        }
        static unsigned char rel[64];
        DWORD size = sizeof rel;
        MakeSelfRelativeSD(&empty, rel, &size);
        if (len < size) {
            *need = size;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(sd, rel, size);
        return 1;
    }
    if (fake_mode == 5) {
        if (len < 20) {
            *need = 20;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        static const unsigned char wrapping[20] = { 1, 0, 0x04, 0x80, 0xF8, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF };
        memcpy(sd, wrapping, sizeof wrapping);
        return 1;
    }
    if (fake_mode == 3 && len < 8192) {
        *need = 8192;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return GetFileSecurityA(path, info, sd, len, need);
}

static void test_owners(void)
{
    make_file("owned.txt", 0);
    unsigned saved = stat_options;
    stat_options = saved | STAT_UID | STAT_GID;
    struct stat st;
    CHECK_EQ(stat("owned.txt", &st), 0);
    // Wine makes the user the owner of the files it creates.
    CHECK_EQ(st.st_uid, getuid());
    CHECK(sid_table_name(st.st_gid) != nullptr);

    static const DWORD modes[] = { 0, 1, 2, 3, 4, 5 };
    static const char *const names[] = { "failing GetFileSecurity", "no owner", "real descriptor", "growth",
                                         "null SID owner", "offsets past the end" };
    for (DWORD mode : modes) {
        test_case(names[mode]);
        security_calls_made = 0;
        security_calls = real_security_calls;
        security_calls.get_file_security = fake_file_security;
        fake_mode = mode;
        st.st_uid = st.st_gid = 77;
        CHECK_EQ(stat("owned.txt", &st), 0);
        bool real = mode == 2 || mode == 3;
        CHECK_EQ(st.st_uid, real ? getuid() : 0);
        if (!real)
            CHECK_EQ(st.st_gid, 0);
        if (mode == 3)
            CHECK_EQ(security_calls_made, 2);   // asked once, grown, asked again
    }
    test_case(nullptr);
    security_calls = real_security_calls;
    stat_options = saved;
}

// ZR_NTLINKS_OFF, read once at the first look-up that needs it, keeps the
// link count at 1: checked in a child started with it set.
static int links_off_child(void)
{
    stat_options |= STAT_LINKS;
    struct stat st;
    CHECK_EQ(stat("orig.txt", &st), 0);
    CHECK_EQ(st.st_nlink, 1);
    return check_summary();
}

static void test_links_off(void)
{
    static const char env[] = "ZR_NTLINKS_OFF=1\0";
    ChildResult r;
    CHECK(run_child(test_command("test_stat", "links-off"), env, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 0);
    child_result_free(&r);
}

// Under a Windows 95 version setting (test_stat_win95 runs this): no
// security information, no link counts, and directories in the root forms
// known only by their attributes.
static int win95_child(void)
{
    CHECK_EQ(system_is_nt(), 0);
    CHECK_EQ(security_info_mode(), 0);
    struct stat st;
    struct RootCase {
        const char *path;
        int ino;
    } roots[] = { { "c:/", 2 }, { "c:\\windows", 2 }, { "c:/windows/", 2 }, { "c:/windows/system32", 3 } };
    for (const RootCase &c : roots) {
        test_case(c.path);
        CHECK_EQ(stat(c.path, &st), 0);
        CHECK(S_ISDIR(st.st_mode));
        CHECK_EQ(st.st_ino, c.ino);
        // No times are known; a zero time converts as 1980-01-01.
        if (c.ino == 2)
            CHECK_EQ(st.st_mtime, 315532800);
        else
            CHECK(st.st_mtime > 315532800);
    }
    test_case(nullptr);
    make_file("orig95.txt", 0);
    DeleteFileA("link95.txt");
    CreateHardLinkA("link95.txt", "orig95.txt", nullptr);
    stat_options |= STAT_LINKS | STAT_INODE | STAT_UID;
    CHECK_EQ(stat("orig95.txt", &st), 0);
    CHECK_EQ(st.st_nlink, 1);
    CHECK_EQ(st.st_ino, 3);
    CHECK_EQ(st.st_uid, 0);
    CHECK_EQ(st.st_size, 5);
    // Windows 95 takes a file named with a trailing separator for the file.
    CHECK_EQ(stat("orig95.txt/", &st), 0);
    CHECK(S_ISREG(st.st_mode));
    return check_summary();
}

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "win95") == 0)
        return win95_child();
    if (argc > 1 && strcmp(argv[1], "links-off") == 0)
        return links_off_child();
    test_modes();
    test_times();
    test_links();
    test_links_off();
    test_fstat();
    test_owners();
    return check_summary();
}
