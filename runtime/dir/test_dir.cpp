// Directory streams, glob over a fixture tree, start-up globbing of a
// program's wildcard words, and tree_walk traces.
#include "check.h"
#include <dirent.h>
#include <errno.h>
#include <glob.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/dir.h>
#include <rt/stat.h>
#include <rt/users.h>
#include <windows.h>

static void make_dir(const char *p) { CreateDirectoryA(p, nullptr); }
static void make_file(const char *p) { test_write_file(p, "x", 1); }

// The fixture: g/ with a.c b.c .x.c readme sub/ (x.h) src/one/x.h src/two/y.h
static void make_tree(void)
{
    make_dir("g");
    make_file("g/b.c");
    make_file("g/a.c");
    make_file("g/.x.c");
    make_file("g/readme");
    make_dir("g/sub");
    make_file("g/sub/x.h");
    make_dir("g/src");
    make_dir("g/src/one");
    make_dir("g/src/two");
    make_file("g/src/one/x.h");
    make_file("g/src/two/y.h");
}

static void join(const glob_t *g, char *out)
{
    out[0] = 0;
    for (size_t i = 0; i < g->gl_pathc; i++) {
        if (i)
            strcat(out, " ");
        strcat(out, g->gl_pathv[i]);
    }
}

static void test_readdir(void)
{
    test_case("opendir errors");
    errno = 0;
    CHECK(opendir("nosuchdir") == nullptr);
    CHECK_EQ(errno, 3);
    CHECK(opendir("g/a.c") == nullptr);
    CHECK_EQ(errno, 3);
    char longname[300];
    memset(longname, 'n', 257);
    longname[257] = 0;
    CHECK(opendir(longname) == nullptr);
    CHECK_EQ(errno, -2);

    test_case("readdir lists every entry, . and .. included");
    DIR *d = opendir("g");
    CHECK(d != nullptr);
    if (!d)
        return;
    int n = 0, dots = 0, seen = 0;
    while (struct dirent *e = readdir(d)) {
        n++;
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            dots++;
        if (!strcmp(e->d_name, ".x.c") || !strcmp(e->d_name, "readme"))
            seen++;
    }
    CHECK_EQ(n, 8);
    CHECK_EQ(dots, 2);
    CHECK_EQ(seen, 2);
    CHECK(readdir(d) == nullptr);   // stays at the end
    CHECK_EQ(telldir(d), 8);

    test_case("seekdir back and forward");
    seekdir(d, 3);
    CHECK_EQ(telldir(d), 3);
    struct dirent *e = readdir(d);
    CHECK(e != nullptr);
    CHECK_EQ(telldir(d), 4);
    char fourth[256];
    strcpy(fourth, e ? e->d_name : "");
    seekdir(d, 1);
    seekdir(d, 3);
    e = readdir(d);
    CHECK_STR(e ? e->d_name : "", fourth);
    seekdir(d, 100);
    CHECK_EQ(telldir(d), 8);
    closedir(d);

    test_case("opendir with a trailing separator and a bare drive");
    d = opendir("g/sub/");
    CHECK(d != nullptr);
    n = 0;
    while (d && readdir(d))
        n++;
    CHECK_EQ(n, 3);
    closedir(d);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    char drive[3] = { cwd[0], ':', 0 };
    d = opendir(drive);
    CHECK(d != nullptr);
    n = 0;
    while (d && readdir(d))
        n++;
    CHECK(n >= 3);   // the current directory of the drive: g and the test's files
    closedir(d);

    test_case("names keep their case on a volume that keeps it");
    make_dir("k");
    make_file("k/MixedCase.TXT");
    d = opendir("k");
    bool found = false;
    while (d && (e = readdir(d)))
        found = found || strcmp(e->d_name, "MixedCase.TXT") == 0;
    CHECK(found);
    closedir(d);
    CHECK_EQ(volume_case_fold("k"), 0);
}

struct GlobCase {
    const char *pattern;
    int flags;
    int result;
    const char *want;
};

static const GlobCase glob_cases[] = {
    { "g/*.c", 0, 0, "g/a.c g/b.c" },
    { "g/.*.c", 0, 0, "g/.x.c" },
    { "g/*", 0, 0, "g/a.c g/b.c g/readme g/src g/sub" },
    { "g/*", GLOB_MARK, 0, "g/a.c g/b.c g/readme g/src/ g/sub/" },
    { "g/s*", GLOB_MARK, 0, "g/src/ g/sub/" },
    { "g/src/*/x.h", 0, 0, "g/src/one/x.h" },
    { "g/*/x.h", 0, 0, "g/sub/x.h" },
    { "g\\*\\x.h", 0, 0, "g\\sub\\x.h" },
    { "g/[ab].c", 0, 0, "g/a.c g/b.c" },
    { "g/?.c", 0, 0, "g/a.c g/b.c" },
    { "g/*.none", 0, GLOB_NOMATCH, "" },
    { "g/*.none", GLOB_NOCHECK, 0, "g/*.none" },
    { "g/readme", 0, 0, "g/readme" },
    { "g/nosuch", 0, GLOB_NOMATCH, "" },
    { "g/nosuch", GLOB_NOCHECK, 0, "g/nosuch" },
    { "g/sub", GLOB_MARK, 0, "g/sub/" },
    { "nosuchdir/*", 0, GLOB_NOMATCH, "" },
    { "nosuchdir/*", GLOB_ERR, GLOB_ABORTED, "" },
    { "g/*.C", 0, 0, "g/a.c g/b.c" },
    // A trailing separator names directories only.
    { "g/*/", 0, 0, "g/src/ g/sub/" },
    { "g/*/", GLOB_MARK, 0, "g/src/ g/sub/" },
    { "g/s*/*/", 0, 0, "g/src/one/ g/src/two/" },
    { "g/r*/", 0, GLOB_NOMATCH, "" },
    { "g/readme/", 0, GLOB_NOMATCH, "" },
};

static void test_glob_table(void)
{
    char got[1024];
    for (const GlobCase &c : glob_cases) {
        test_case(c.pattern);
        glob_t g = {};
        CHECK_EQ(glob(c.pattern, c.flags, nullptr, &g), c.result);
        join(&g, got);
        CHECK_STR(got, c.want);
        CHECK(g.gl_pathv && g.gl_pathv[g.gl_pathc] == nullptr);
        globfree(&g);
    }

    test_case("GLOB_NOSORT keeps every match");
    glob_t g = {};
    CHECK_EQ(glob("g/*.c", GLOB_NOSORT, nullptr, &g), 0);
    CHECK_EQ(g.gl_pathc, 2);
    globfree(&g);

    test_case("GLOB_DOOFFS and GLOB_APPEND");
    g.gl_offs = 2;
    CHECK_EQ(glob("g/b.c", GLOB_DOOFFS, nullptr, &g), 0);
    CHECK_EQ(glob("g/a.c", GLOB_DOOFFS | GLOB_APPEND, nullptr, &g), 0);
    CHECK(g.gl_base[0] == nullptr && g.gl_base[1] == nullptr);
    CHECK(g.gl_pathv == g.gl_base + 2);
    join(&g, got);
    CHECK_STR(got, "g/b.c g/a.c");   // only the new paths are sorted
    globfree(&g);
    CHECK(g.gl_pathv == nullptr && g.gl_pathc == 0);

    test_case("errfunc is asked");
    static int calls;
    calls = 0;
    auto ask = [](const char *, int err) -> int {
        calls++;
        return err == 3;
    };
    CHECK_EQ(glob("nosuchdir/*", 0, ask, &g), GLOB_ABORTED);
    CHECK_EQ(calls, 1);
    globfree(&g);

    test_case("drive prefixes");
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    char pat[16] = { cwd[0], ':', 'g', '/', '*', '.', 'c', 0 };
    CHECK_EQ(glob(pat, 0, nullptr, &g), 0);
    char want[64] = { cwd[0], ':', 0 };
    strcat(want, "g/a.c ");
    size_t l = strlen(want);
    want[l++] = cwd[0];
    want[l++] = ':';
    want[l] = 0;
    strcat(want, "g/b.c");
    join(&g, got);
    CHECK_STR(got, want);
    globfree(&g);
    char pat2[16] = { cwd[0], ':', 'g', '*', 0 };
    CHECK_EQ(glob(pat2, 0, nullptr, &g), 0);
    char want2[8] = { cwd[0], ':', 'g', 0 };
    join(&g, got);
    CHECK_STR(got, want2);
    globfree(&g);
}

// A program started with wildcard words on its command line.
static void test_startup_glob(void)
{
    struct Case {
        const char *args, *want;
    };
    static const Case cases[] = {
        { "*.c", "[a.c]\n[b.c]\n" },
        { "*.none", "[*.none]\n" },
        { "'*.c'", "[*.c]\n" },
        { "x *.c y", "[x]\n[a.c]\n[b.c]\n[y]\n" },
        { "[ab].c", "[a.c]\n[b.c]\n" },
        { "'*'.c", "[*.c]\n" },
        { "'[ab]'*", "[a.c]\n[b.c]\n" },
        { "*/", "[src/]\n[sub/]\n" },
    };
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    SetCurrentDirectoryA("g");
    for (const Case &c : cases) {
        test_case(c.args);
        ChildResult r;
        CHECK(run_child(test_command("showargs", c.args), nullptr, nullptr, 0, &r));
        const char *out = r.out ? r.out : "";
        const char *nl = strchr(out, '\n');
        nl = nl ? strchr(nl + 1, '\n') : nullptr;   // past the count and the name
        CHECK_STR(nl ? nl + 1 : "", c.want);
        child_result_free(&r);
    }
    SetCurrentDirectoryA(saved);
}

// tree_walk traces: one line per callback, "kind depth path".
static char trace[4096];
static const char *skip_at;   // the path whose WALK_DIR_PRE gets the answer below
static int skip_answer;
static int skip_kind;

static int walk_calls;

static int tracer(const char *path, struct stat *st, int kind, int depth)
{
    walk_calls++;
    static const char *names[] = { "DIR", "UNREADABLE", "FILE", "NOSTAT", "POST", "PRE" };
    char line[400];
    strcpy(line, names[kind]);
    strcat(line, " ");
    size_t n = strlen(line);
    line[n++] = (char)('0' + depth % 10);
    line[n++] = ' ';
    line[n] = 0;
    strcat(line, path);
    strcat(line, "\n");
    if (strlen(trace) + strlen(line) < sizeof trace)
        strcat(trace, line);
    if (skip_at && kind == skip_kind && strcmp(path, skip_at) == 0)
        return skip_answer;
    return 0;
}

struct WalkCase {
    const char *name;
    const char *start;
    const char *at;
    int kind, answer;
    int result;
    const char *want;
};

static const WalkCase walk_cases[] = {
    { "plain file", "w/a", nullptr, 0, 0, 0, "FILE 0 w/a\n" },
    { "whole tree", "w", nullptr, 0, 0, 0,
      "PRE 0 w\nDIR 0 w\nFILE 1 w/a\nFILE 1 w/b\nPRE 1 w/s\nDIR 1 w/s\nFILE 2 w/s/x\nPOST 1 w/s\n"
      "POST 0 w\n" },
    { "skip at pre", "w", "w/s", WALK_DIR_PRE, WALK_SKIP, 0,
      "PRE 0 w\nDIR 0 w\nFILE 1 w/a\nFILE 1 w/b\nPRE 1 w/s\nPOST 0 w\n" },
    { "skip-failed at dir", "w", "w/s", WALK_DIR, WALK_SKIP_FAILED, 1,
      "PRE 0 w\nDIR 0 w\nFILE 1 w/a\nFILE 1 w/b\nPRE 1 w/s\nDIR 1 w/s\nPOST 0 w\n" },
    { "failed on a file", "w", "w/a", WALK_FILE, WALK_FAILED, 1,
      "PRE 0 w\nDIR 0 w\nFILE 1 w/a\nFILE 1 w/b\nPRE 1 w/s\nDIR 1 w/s\nFILE 2 w/s/x\nPOST 1 w/s\n"
      "POST 0 w\n" },
    { "abort", "w", "w/a", WALK_FILE, WALK_ABORT, -1, "PRE 0 w\nDIR 0 w\nFILE 1 w/a\n" },
    { "abort at post", "w", "w/s", WALK_DIR_POST, WALK_ABORT, -1,
      "PRE 0 w\nDIR 0 w\nFILE 1 w/a\nFILE 1 w/b\nPRE 1 w/s\nDIR 1 w/s\nFILE 2 w/s/x\nPOST 1 w/s\n" },
    { "missing start", "w/none", nullptr, 0, 0, 0, "NOSTAT 0 w/none\n" },
    { "skip the start", "w", "w", WALK_DIR_PRE, WALK_SKIP, 0, "PRE 0 w\n" },
};

// Entries come in the order the system gives; the fixture is made so that
// order is a, b, s on every file system the tests run on.
static void test_tree_walk(void)
{
    make_dir("w");
    make_file("w/a");
    make_file("w/b");
    make_dir("w/s");
    make_file("w/s/x");
    for (const WalkCase &c : walk_cases) {
        test_case(c.name);
        trace[0] = 0;
        skip_at = c.at;
        skip_kind = c.kind;
        skip_answer = c.answer;
        CHECK_EQ(tree_walk(c.start, tracer), c.result);
        CHECK_STR(trace, c.want);
    }
    skip_at = nullptr;

    test_case("drive-relative start");
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    char start[8] = { cwd[0], ':', 'w', '/', 's', 0 };
    trace[0] = 0;
    CHECK_EQ(tree_walk(start, tracer), 0);
    char want[128] = "PRE 0 ";
    strcat(want, start);
    strcat(want, "\nDIR 0 ");
    strcat(want, start);
    strcat(want, "\nFILE 1 ");
    strcat(want, start);
    strcat(want, "/x\nPOST 0 ");
    strcat(want, start);
    strcat(want, "\n");
    CHECK_STR(trace, want);

    // The script beside this test made "loop/up" a symbolic link to "loop"
    // (see the test's CMake entry); a walk must end and not descend into it.
    if (GetFileAttributesA("loop") != INVALID_FILE_ATTRIBUTES) {
        test_case("symbolic link to an ancestor");
        trace[0] = 0;
        // Wine shows the link as a directory that is a reparse point.
        CHECK_EQ(tree_walk("loop", tracer), 0);
        CHECK_STR(trace, "PRE 0 loop\nDIR 0 loop\nFILE 1 loop/up\nPOST 0 loop\n");

        test_case("following the link ends at the path length limit");
        trace[0] = 0;
        walk_calls = 0;
        tree_walk_follow_reparse = 1;
        CHECK_EQ(tree_walk("loop", tracer), 0);
        tree_walk_follow_reparse = 0;
        CHECK(walk_calls > 100 && walk_calls < 1000);
    }
}

// Every entry's status, as the walk gives it, against stat of the same path.
static int status_mismatches, status_entries, linked_entries, owned_entries;

static int status_checker(const char *path, struct stat *st, int kind, int)
{
    if (kind != WALK_FILE && kind != WALK_DIR_PRE)
        return 0;
    status_entries++;
    struct stat want;
    if (stat(path, &want) != 0 || st->st_mode != want.st_mode || st->st_size != want.st_size ||
        st->st_uid != want.st_uid || st->st_gid != want.st_gid || st->st_dev != want.st_dev ||
        st->st_nlink != want.st_nlink || st->st_mtime != want.st_mtime) {
        status_mismatches++;
        printf("  %s: walk mode %o uid %d gid %d dev %lu links %d, stat mode %o uid %d gid %d dev %lu links %d\n",
               path, (unsigned)st->st_mode, st->st_uid, st->st_gid, (unsigned long)st->st_dev,
               st->st_nlink, (unsigned)want.st_mode, want.st_uid, want.st_gid,
               (unsigned long)want.st_dev, want.st_nlink);
    }
    if (st->st_nlink == 2)
        linked_entries++;
    if (st->st_uid == getuid() && st->st_uid != 0 && sid_table_name(st->st_gid))
        owned_entries++;
    return 0;
}

static void test_walk_status(void)
{
    test_case("walk entries carry owner, group, device and link count");
    make_dir("ws");
    make_file("ws/a");
    make_dir("ws/s");
    make_file("ws/s/x");
    DeleteFileA("ws/s/twin");   // left by an earlier run
    CHECK(CreateHardLinkA("ws/s/twin", "ws/a", nullptr));
    unsigned saved = stat_options;
    stat_options = saved | STAT_UID | STAT_GID | STAT_DEV | STAT_LINKS;
    CHECK_EQ(tree_walk("ws", status_checker), 0);
    stat_options = saved;
    CHECK_EQ(status_entries, 5);
    CHECK_EQ(status_mismatches, 0);
    CHECK_EQ(linked_entries, 2);   // ws/a and ws/s/twin
    if (security_info_mode())
        CHECK_EQ(owned_entries, 5);
}

// Directories the test user may not list ("shut" and "outer/shut"), made by the build (chmod on the
// Unix side, which Wine turns into access denied): the walk must say so
// rather than pass it off as empty.
static void test_walk_unreadable(void)
{
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA("shut\\*", &f);
    if (h != INVALID_HANDLE_VALUE || GetFileAttributesA("shut") == INVALID_FILE_ATTRIBUTES) {
        // Run as root, or the build did not make the fixture.
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
        printf("note: no unreadable directory to walk; its cases are skipped\n");
        return;
    }
    test_case("unreadable directory");
    trace[0] = 0;
    CHECK_EQ(tree_walk("shut", tracer), 0);
    CHECK_STR(trace, "PRE 0 shut\nUNREADABLE 0 shut\n");
    test_case("unreadable directory inside the tree");
    make_file("outer/a");
    trace[0] = 0;
    CHECK_EQ(tree_walk("outer", tracer), 0);
    CHECK_STR(trace, "PRE 0 outer\nDIR 0 outer\nFILE 1 outer/a\nPRE 1 outer/shut\n"
                     "UNREADABLE 1 outer/shut\nPOST 0 outer\n");
}

int main(int, char **, char **)
{
    make_tree();
    test_readdir();
    test_glob_table();
    test_startup_glob();
    test_tree_walk();
    test_walk_status();
    test_walk_unreadable();
    return check_summary();
}
