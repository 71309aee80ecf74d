// The descriptor layer: files, nul and pipes, the open flags, bad input,
// fcntl, record locks, the placeholder, and which handles a child inherits.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <rt/fd.h>
#include <windows.h>

static void write_text(int fd, const char *s) { CHECK_EQ(write(fd, s, strlen(s)), (long long)strlen(s)); }

static char *file_text(const char *path)
{
    char *t = test_read_file(path, nullptr);
    return t ? t : (char *)calloc(1, 1);
}

static void test_files(void)
{
    test_case("create, write, read back");
    int fd = open("plain.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 3);
    write_text(fd, "hello world");
    CHECK_EQ(lseek(fd, 0, SEEK_CUR), 11);
    CHECK_EQ(lseek(fd, 6, SEEK_SET), 6);
    write_text(fd, "WORLD");
    CHECK_EQ(lseek(fd, -2, SEEK_END), 9);
    CHECK_EQ(close(fd), 0);
    char *t = file_text("plain.txt");
    CHECK_STR(t, "hello WORLD");
    free(t);

    fd = open("plain.txt", O_RDONLY);
    char buf[32];
    CHECK_EQ(read(fd, buf, 5), 5);
    CHECK_MEM(buf, 5, "hello", 5);
    CHECK_EQ(read(fd, buf, sizeof buf), 6);
    CHECK_EQ(read(fd, buf, sizeof buf), 0);   // end of file
    CHECK_EQ(write(fd, "x", 1), -1);          // opened for reading only
    close(fd);

    // Without O_TRUNC an existing file keeps its contents; O_TRUNC alone
    // needs the file to exist.
    test_case("dispositions");
    fd = open("plain.txt", O_WRONLY | O_CREAT, 0644);
    write_text(fd, "J");
    close(fd);
    t = file_text("plain.txt");
    CHECK_STR(t, "Jello WORLD");
    free(t);
    fd = open("plain.txt", O_WRONLY | O_TRUNC);
    CHECK(fd >= 0);
    close(fd);
    t = file_text("plain.txt");
    CHECK_STR(t, "");
    free(t);
    errno = 0;
    CHECK_EQ(open("missing-trunc.txt", O_WRONLY | O_TRUNC), -1);
    CHECK_EQ(errno, ENOENT);

    test_case("O_EXCL");
    static const int excl_flags[] = { O_CREAT | O_EXCL | O_WRONLY, O_CREAT | O_EXCL | O_TRUNC | O_RDWR };
    for (int flags : excl_flags) {
        errno = 0;
        CHECK_EQ(open("plain.txt", flags, 0644), -1);
        CHECK_EQ(errno, EEXIST);
    }
    fd = open("excl-new.txt", O_CREAT | O_EXCL | O_WRONLY, 0644);
    CHECK(fd >= 0);
    close(fd);
    CHECK_EQ(unlink("excl-new.txt"), 0);

    // A private scratch file: readable and writable through its own
    // descriptor, refused to every other open, gone once closed.
    test_case("O_TEMPORARY");
    fd = open("scratch.tmp", O_RDWR | O_CREAT | O_EXCL | O_TEMPORARY, 0600);
    CHECK(fd >= 0);
    write_text(fd, "secret");
    CHECK_EQ(open("scratch.tmp", O_RDONLY), -1);
    char back[8] = {};
    CHECK_EQ(lseek(fd, 0, SEEK_SET), 0);
    CHECK_EQ(read(fd, back, 6), 6);
    CHECK_STR(back, "secret");
    close(fd);
    CHECK_EQ(GetFileAttributesA("scratch.tmp"), INVALID_FILE_ATTRIBUTES);

    // Creation through a path with separators (made absolute first), and a
    // "./" name, which is an ordinary file, not a device.
    test_case("relative paths");
    CreateDirectoryA("sub", nullptr);
    fd = open("./sub/inner.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    write_text(fd, "in");
    close(fd);
    t = file_text("sub\\inner.txt");
    CHECK_STR(t, "in");
    free(t);
    CHECK_EQ(unlink("sub/inner.txt"), 0);
    test_case(nullptr);
}

static void test_append(void)
{
    // Two descriptors of one file, both appending: nothing is overwritten,
    // even after a seek.
    int a = open("log.txt", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    int b = open("log.txt", O_WRONLY | O_APPEND);
    CHECK(a >= 0 && b >= 0);
    write_text(a, "a1 ");
    write_text(b, "b1 ");
    write_text(a, "a2 ");
    CHECK_EQ(lseek(b, 0, SEEK_SET), 0);
    write_text(b, "b2 ");
    int c = dup(a);                 // the copy appends too
    write_text(c, "c1");
    close(a);
    close(b);
    close(c);
    char *t = file_text("log.txt");
    CHECK_STR(t, "a1 b1 a2 b2 c1");
    free(t);
    // Opening with O_APPEND starts at the end.
    int d = open("log.txt", O_RDWR | O_APPEND);
    CHECK_EQ(lseek(d, 0, SEEK_CUR), 14);
    close(d);
}

static void test_read_only(void)
{
    int fd = open("ro.txt", O_WRONLY | O_CREAT | O_TRUNC, 0444);
    CHECK(fd >= 0);
    write_text(fd, "locked");   // the handle itself may write
    close(fd);
    DWORD attrs = GetFileAttributesA("ro.txt");
    CHECK(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY));
    errno = 0;
    CHECK_EQ(open("ro.txt", O_WRONLY), -1);
    CHECK_EQ(errno, EACCES);
    fd = open("ro.txt", O_RDONLY);
    CHECK(fd >= 0);
    close(fd);

    // A delete that fails puts back the attributes it cleared.
    SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    DWORD set = GetFileAttributesA("ro.txt");   // Wine may keep only some of them
    CHECK(set & FILE_ATTRIBUTE_READONLY);
    HANDLE holder = CreateFileA("ro.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    CHECK(holder != INVALID_HANDLE_VALUE);
    CHECK_EQ(unlink("ro.txt"), -1);
    CHECK(errno > 0);
    CHECK_EQ(GetFileAttributesA("ro.txt"), set);
    CloseHandle(holder);
    // unlink removes a read-only file.
    CHECK_EQ(unlink("ro.txt"), 0);
    CHECK_EQ(GetFileAttributesA("ro.txt"), INVALID_FILE_ATTRIBUTES);

    // Attribute bits of the creation mode.
    fd = open("hidden.txt", O_WRONLY | O_CREAT, 0644 | 0x800);
    close(fd);
    attrs = GetFileAttributesA("hidden.txt");
    CHECK(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_HIDDEN) &&
          !(attrs & FILE_ATTRIBUTE_READONLY));
    CHECK_EQ(unlink("hidden.txt"), 0);
}

static void test_nul(void)
{
    int w = open("/dev/null", O_WRONLY);
    CHECK(w >= 0);
    CHECK_EQ(write(w, "gone", 4), 4);
    CHECK_EQ(isatty(w), 0);
    close(w);
    int r = open("/dev/null", O_RDONLY);
    char c;
    CHECK_EQ(read(r, &c, 1), 0);
    close(r);
}

static void test_pipes(void)
{
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    CHECK_EQ(write(fds[1], "abc", 3), 3);
    char buf[8];
    CHECK_EQ(read(fds[0], buf, sizeof buf), 3);
    CHECK_MEM(buf, 3, "abc", 3);
    for (int fd : fds) {
        errno = 0;
        CHECK_EQ(lseek(fd, 0, SEEK_SET), -1);
        CHECK_EQ(errno, ESPIPE);
        CHECK_EQ(isatty(fd), 0);
    }
    // The writer goes: what is buffered is read, then end of file.
    write(fds[1], "zz", 2);
    close(fds[1]);
    CHECK_EQ(read(fds[0], buf, sizeof buf), 2);
    CHECK_EQ(read(fds[0], buf, sizeof buf), 0);
    close(fds[0]);

    // A writer whose reader has gone is ended by SIGPIPE's default action.
    ChildResult r;
    CHECK(run_child(test_command("fdprobe", "sigpipe"), nullptr, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 256 + 13);
    child_result_free(&r);
}

static void test_bad_input(void)
{
    struct { const char *name; int (*call)(void); int want_errno; } cases[] = {
        { "read -1", [] { char c; return (int)read(-1, &c, 1); }, EBADF },
        { "write beyond", [] { return (int)write(400, "x", 1); }, EBADF },
        { "write free", [] { return (int)write(9, "x", 1); }, EBADF },
        { "close free", [] { return close(8); }, EBADF },
        { "lseek free", [] { return (int)lseek(7, 0, SEEK_SET); }, EBADF },
        { "dup free", [] { return dup(6); }, EBADF },
        { "dup2 free", [] { return dup2(6, 5); }, EBADF },
        { "dup2 to negative", [] { return dup2(1, -2); }, EBADF },
        { "fcntl free", [] { return fcntl(9, F_GETFD); }, EBADF },
        { "fcntl negative", [] { return fcntl(-1, F_SETFD, 0); }, EBADF },
        { "open missing", [] { return open("no-such-file.txt", O_RDONLY); }, ENOENT },
        { "open in missing dir", [] { return open("no-dir/x.txt", O_RDONLY); }, ENOTDIR },
        { "directory for writing", [] { return open("sub", O_WRONLY); }, EACCES },
        { "unlink missing", [] { return unlink("no-such-file.txt"); }, ENOENT },
        { "F_GETFL", [] { return fcntl(1, F_GETFL); }, EINVAL },
        { "unknown command", [] { return fcntl(1, 99, 0); }, EINVAL },
    };
    for (auto &c : cases) {
        test_case(c.name);
        errno = 0;
        CHECK_EQ(c.call(), -1);
        CHECK_EQ(errno, c.want_errno);
    }
    test_case(nullptr);
    CHECK_EQ(fcntl(1, F_SETFL, 0), 0);
}

static void test_table(void)
{
    // The table grows by one slot at a time.
    int fds[12], n = 0;
    int start = fd_table.count;
    for (; n < 12; n++)
        fds[n] = open("/dev/null", O_RDONLY);
    CHECK(fds[11] > 0);
    CHECK_EQ(fd_table.count, fds[11] + 1 > start ? fds[11] + 1 : start);
    for (int i = 0; i < n; i++)
        close(fds[i]);

    // F_DUPFD: the first unused descriptor from the argument up, growing
    // the table to just that slot.
    test_case("F_DUPFD");
    int low = open("/dev/null", O_RDONLY);
    CHECK_EQ(fcntl(1, F_DUPFD, 3), low + 1 > 3 ? low + 1 : 3);
    close(low + 1 > 3 ? low + 1 : 3);
    int beyond = fd_table.count + 3;
    CHECK_EQ(fcntl(1, F_DUPFD, beyond), beyond);
    CHECK_EQ(fd_table.count, beyond + 1);
    CHECK(fd_get_inherit(beyond));
    CHECK_EQ(fcntl(1, F_DUPFD, beyond), beyond + 1);
    close(beyond);
    close(beyond + 1);
    close(low);

    test_case("dup2");
    int f = open("/dev/null", O_WRONLY);
    CHECK_EQ(dup2(f, 40), 40);
    CHECK(fd_table.count >= 41);
    CHECK_EQ(write(40, "x", 1), 1);
    void *before = fd_handle(f);
    CHECK_EQ(dup2(f, f), f);   // an inheritable copy of itself
    CHECK(fd_handle(f) != before);
    CHECK(fd_get_inherit(f));
    DWORD info = 0;
    CHECK(GetHandleInformation(fd_handle(f), &info) && (info & HANDLE_FLAG_INHERIT));
    close(40);

    test_case("F_GETFD/F_SETFD");
    CHECK_EQ(fcntl(f, F_SETFD, FD_CLOEXEC), 0);
    CHECK_EQ(fcntl(f, F_GETFD), 0);   // close-on-exec is not remembered
    CHECK(!fd_get_inherit(f));
    CHECK(GetHandleInformation(fd_handle(f), &info) && !(info & HANDLE_FLAG_INHERIT));
    CHECK_EQ(fcntl(f, F_SETFD, 0), 0);
    CHECK(fd_get_inherit(f));
    CHECK(GetHandleInformation(fd_handle(f), &info) && (info & HANDLE_FLAG_INHERIT));
    CHECK_EQ(write(f, "x", 1), 1);
    close(f);
    test_case(nullptr);
}

static void test_placeholder(void)
{
    int fd = fd_table.count + 1;
    CHECK_EQ(fd_install(fd, FD_ABSENT), fd);
    errno = 1234;
    char c;
    CHECK_EQ(read(fd, &c, 1), -1);
    CHECK_EQ(write(fd, "x", 1), -1);
    CHECK_EQ(errno, 1234);   // untouched
    CHECK_EQ(isatty(fd), 0);
    int copy = dup(fd);
    CHECK(copy >= 0 && fd_handle(copy) == FD_ABSENT);
    CHECK_EQ(close(copy), 0);
    CHECK_EQ(close(fd), 0);
    CHECK(fd_handle(fd) == FD_FREE);
    CHECK_EQ(fd_release(fd), -1);
}

static void test_locks(void)
{
    int a = open("locks.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
    int b = open("locks.txt", O_RDWR);
    write_text(a, "0123456789");
    struct flock lk = { F_WRLCK, SEEK_SET, 2, 4 };
    CHECK_EQ(fcntl(a, F_SETLK, &lk), 0);

    // Another handle sees the lock and cannot take it; F_SETLKW does not wait.
    struct flock probe = { F_WRLCK, SEEK_SET, 3, 1 };
    CHECK_EQ(fcntl(b, F_GETLK, &probe), 0);
    CHECK_EQ(probe.l_type, F_WRLCK);   // held: the record stays as asked
    errno = 0;
    CHECK_EQ(fcntl(b, F_SETLK, &probe), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_EQ(fcntl(b, F_SETLKW, &probe), -1);
    // A range beside it is free.
    struct flock other = { F_RDLCK, SEEK_SET, 6, 2 };
    CHECK_EQ(fcntl(b, F_GETLK, &other), 0);
    CHECK_EQ(other.l_type, F_UNLCK);

    // Ranges relative to the position and to the end; neither moves the
    // file pointer.
    CHECK_EQ(lseek(b, 1, SEEK_SET), 1);
    struct flock cur = { F_WRLCK, SEEK_CUR, 2, 1 };   // byte 3: held
    CHECK_EQ(fcntl(b, F_GETLK, &cur), 0);
    CHECK_EQ(cur.l_type, F_WRLCK);
    struct flock end = { F_WRLCK, SEEK_END, -8, 1 };  // byte 2: held
    CHECK_EQ(fcntl(b, F_GETLK, &end), 0);
    CHECK_EQ(end.l_type, F_WRLCK);
    CHECK_EQ(lseek(b, 0, SEEK_CUR), 1);

    struct flock unlock = { F_UNLCK, SEEK_SET, 2, 4 };
    CHECK_EQ(fcntl(a, F_SETLK, &unlock), 0);
    probe.l_type = F_WRLCK;
    CHECK_EQ(fcntl(b, F_GETLK, &probe), 0);
    CHECK_EQ(probe.l_type, F_UNLCK);

    struct flock bad[] = { { F_UNLCK, SEEK_SET, 0, 1 }, { F_WRLCK, 7, 0, 1 } };
    for (int i = 0; i < 2; i++) {
        errno = 0;
        CHECK_EQ(fcntl(b, F_GETLK, &bad[i]), -1);
        CHECK_EQ(errno, EINVAL);
    }
    close(a);
    close(b);
    unlink("locks.txt");
}

// Which handles a child gets: open's are not inheritable, dup's are, and
// F_SETFD switches between them.  The child reads each handle value.
static void test_inheritance(void)
{
    const char *names[] = { "inh-open.txt", "inh-dup.txt", "inh-cloexec.txt", "inh-setfd.txt" };
    const char *texts[] = { "OPENED", "DUPPED", "CLOEXEC", "SETFD" };
    int fds[4];
    for (int i = 0; i < 4; i++) {
        test_write_file(names[i], texts[i], strlen(texts[i]));
        fds[i] = open(names[i], O_RDONLY);
    }
    int d = dup(fds[1]);
    close(fds[1]);
    fds[1] = d;
    int e = dup(fds[2]);
    close(fds[2]);
    fds[2] = e;
    CHECK_EQ(fcntl(fds[2], F_SETFD, FD_CLOEXEC), 0);
    CHECK_EQ(fcntl(fds[3], F_SETFD, 0), 0);
    CHECK(!fd_get_inherit(fds[0]) && fd_get_inherit(fds[1]) && !fd_get_inherit(fds[2]) &&
          fd_get_inherit(fds[3]));

    char args[128] = "handles";
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 4; i++) {
        unsigned long v = (unsigned long)fd_handle(fds[i]);
        char word[10] = " ";
        for (int k = 0; k < 8; k++)
            word[1 + k] = hex[(v >> (28 - 4 * k)) & 15];
        word[9] = 0;
        strcat(args, word);
    }
    ChildResult r;
    CHECK(run_child(test_command("fdprobe", args), nullptr, nullptr, 0, &r));
    CHECK_STR(r.out, "[invalid]\n[DUPPED]\n[invalid]\n[SETFD]\n");
    child_result_free(&r);
    for (int fd : fds)
        close(fd);
}

static void test_close_all(void)
{
    int a = open("/dev/null", O_RDONLY), b = dup(a);
    void *ha = fd_handle(a), *hb = fd_handle(b);
    void *out = fd_handle(1);
    fd_close_all();
    DWORD info;
    CHECK(!GetHandleInformation(ha, &info) && !GetHandleInformation(hb, &info));
    CHECK(GetHandleInformation(out, &info));   // descriptors 0 to 2 stay open
    CHECK_EQ(fd_table.count, 0);
    errno = 0;
    CHECK_EQ(close(a), -1);
    CHECK_EQ(errno, EBADF);
}

int main(int, char **, char **)
{
    test_files();
    test_append();
    test_read_only();
    test_nul();
    test_pipes();
    test_bad_input();
    test_table();
    test_placeholder();
    test_locks();
    test_inheritance();
    test_close_all();   // last: the table is gone afterwards
    return check_summary();
}
