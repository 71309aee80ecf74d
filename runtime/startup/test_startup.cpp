// Start-up and exit, seen from a parent: the three argument sources, the
// search-path and drive entries of environ, and the exit codes and hook
// order of exit, _exit, atexit, premain_hook and an unhandled exception.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <rt/startup.h>
#include <windows.h>

static int leading_number(const char *s)
{
    int v = 0;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    return v;
}

// The lines of showargs output after the count and the program name.
static const char *after_name(const char *out)
{
    const char *nl = strchr(out, '\n');
    nl = nl ? strchr(nl + 1, '\n') : nullptr;
    return nl ? nl + 1 : "";
}

static int count_lines(const char *s)
{
    int n = 0;
    for (; *s; s++)
        n += *s == '\n';
    return n;
}

struct SplitCase {
    const char *args;   // what follows the program name on the command line
    const char *want;   // showargs output for the words after the name
};

static const SplitCase split_cases[] = {
    { "'a b' g\\h", "[a b]\n[g\\h]\n" },
    { "\"\"", "[]\n" },
    { "'' x ''", "[]\n[x]\n[]\n" },
    { "\"say \\\"hi\\\"\"", "[say \"hi\"]\n" },
    { "'x\"y'", "[x\"y]\n" },
    { "\"it's\"", "[it's]\n" },
    { "'a\\'", "[a\\]\n" },                 // no escapes inside single quotes
    { "a\\\"b", "[a\\b]\n" },               // outside quotes a backslash is ordinary
    { "\"a\\\\\" b", "[a\\\" b]\n" },       // only the backslash before the quote pairs
    { "  a\t\tb  ", "[a]\n[b]\n" },
    { "\"open", "[open]\n" },
    { "'open two", "[open two]\n" },
    { "a\"b c\"d", "[ab cd]\n" },
    { "*.none", "[*.none]\n" },             // a wildcard word without matches stays
};

static void test_split(void)
{
    for (const SplitCase &c : split_cases) {
        test_case(c.args);
        ChildResult r;
        CHECK(run_child(test_command("showargs", c.args), nullptr, nullptr, 0, &r));
        const char *out = r.out ? r.out : "";
        CHECK_STR(after_name(out), c.want);
        CHECK_EQ(leading_number(out), count_lines(c.want) + 1);
        child_result_free(&r);
    }
    test_case(nullptr);
}

// The "~" source: used only when a TAB ends the program name.
struct TildeCase {
    const char *name;
    const char *separator;   // between the program path and "junk"
    bool tilde_entries;
    const char *want;        // the whole showargs output, or after the name
    bool whole;
};

static const TildeCase tilde_cases[] = {
    { "TAB and entries", "\t", true, "3\n[first]\n[sec ond]\n[]\n", true },
    { "blank and entries", " ", true, "[junk]\n", false },
    { "TAB, no entries", "\t", false, "[junk]\n", false },
};

static void test_tilde(void)
{
    static const char *const with[] = { "~first", "X=1", "~sec ond", "~", nullptr };
    static const char *const without[] = { "X=1", nullptr };
    for (const TildeCase &c : tilde_cases) {
        test_case(c.name);
        char cmd[1024];
        strcpy(cmd, test_program("showargs"));
        strcat(cmd, c.separator);
        strcat(cmd, "junk");
        ChildResult r;
        CHECK(run_child(cmd, test_env_block(c.tilde_entries ? with : without), nullptr, 0, &r));
        const char *out = r.out ? r.out : "";
        CHECK_STR(c.whole ? out : after_name(out), c.want);
        child_result_free(&r);
    }
    // The "~" entries never reach environ.
    test_case("tilde entries not in environ");
    char cmd[1024];
    strcpy(cmd, test_program("showenv"));
    strcat(cmd, "\tjunk");
    ChildResult r;
    CHECK(run_child(cmd, test_env_block(with), nullptr, 0, &r));
    CHECK(test_contains(r.out, "[X=1]\n") && !test_contains(r.out, "~"));
    // Children of the system's programs never show the fault dialog.
    CHECK(test_contains(r.out, "<nogpfault 1>\n"));
    child_result_free(&r);
    test_case(nullptr);
}

// environ: one search-path entry spelled PATH, last; drive entries apart.
struct EnvCase {
    const char *name;
    const char *entries[6];
    const char *present[3];   // lines that must appear
    const char *absent[4];    // texts that must not appear
    const char *last;         // the last [..] line, or null
};

static const EnvCase env_cases[] = {
    { "PATH and Path", { "PATH=/a", "Path=/b", "X=1" }, { "[PATH=/a]\n", "[X=1]\n" },
      { "/b", "Path=" }, "[PATH=/a]" },
    { "Path alone", { "Path=/a", "X=1" }, { "[PATH=/a]\n" }, { "Path=" }, "[PATH=/a]" },
    { "path alone", { "path=/a", "X=1" }, { "[X=1]\n" }, { "/a", "PATH=", "path=" }, nullptr },
    { "pAtH and Path", { "pAtH=/z", "Path=/b", "Y=2" }, { "[PATH=/b]\n" }, { "/z", "Path=" },
      "[PATH=/b]" },
    { "drive entries", { "=C:=C:\\dir", "=D:=D:\\x", "X=1" }, { "{=C:=C:\\dir}\n", "{=D:=D:\\x}\n" },
      { "[=" }, nullptr },
    { "ZQVARGS dropped", { "ZQVARGS=zz", "X=1", "ZQVARGS=0000", "ZQVARGSX=3" },
      { "[X=1]\n", "[ZQVARGSX=3]\n" }, { "[ZQVARGS=" }, nullptr },
};

static const char *last_bracket_line(const char *out, char *buf, size_t size)
{
    const char *last = nullptr;
    for (const char *p = out; *p; p = strchr(p, '\n') ? strchr(p, '\n') + 1 : p + strlen(p))
        if (*p == '[')
            last = p;
    if (!last)
        return "";
    size_t n = strcspn(last, "\n");
    if (n >= size)
        n = size - 1;
    memcpy(buf, last, n);
    buf[n] = 0;
    return buf;
}

static void test_environ(void)
{
    for (const EnvCase &c : env_cases) {
        test_case(c.name);
        ChildResult r;
        CHECK(run_child(test_command("showenv", nullptr), test_env_block(c.entries), nullptr, 0, &r));
        const char *out = r.out ? r.out : "";
        for (const char *want : c.present)
            if (want)
                CHECK(test_contains(out, want));
        for (const char *bad : c.absent)
            if (bad)
                CHECK(!test_contains(out, bad));
        if (c.last) {
            char buf[128];
            CHECK_STR(last_bracket_line(out, buf, sizeof buf), c.last);
        }
        child_result_free(&r);
    }
    test_case(nullptr);
}

// ArgBlocks written by hand: an inheritable mapping whose process id is
// filled in while the child is suspended (or not, for a stale block).
struct Block {
    HANDLE mapping;
    unsigned char *view;
};

static Block make_block(size_t size, long argc, const char *strings, size_t strings_len)
{
    SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
    Block b;
    b.mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE | SEC_COMMIT, 0,
                                   (DWORD)size, nullptr);
    b.view = (unsigned char *)MapViewOfFile(b.mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    memset(b.view, 0, size);
    memcpy(b.view + 16, &argc, 4);
    memcpy(b.view + 20, strings, strings_len);
    return b;
}

static void free_block(Block &b)
{
    UnmapViewOfFile(b.view);
    CloseHandle(b.mapping);
}

static void zqvargs_entry(char *out, HANDLE h)
{
    static const char hex[] = "0123456789abcdef";
    strcpy(out, "ZQVARGS=");
    unsigned long v = (unsigned long)h;
    for (int i = 0; i < 8; i++)
        out[8 + i] = hex[(v >> (28 - 4 * i)) & 15];
    out[16] = 0;
}

struct PrepareBlocks {
    Block *own[2];   // blocks that receive the child's process information
};

static void fill_in_child(void *pi, void *ctx)
{
    PrepareBlocks *p = (PrepareBlocks *)ctx;
    for (Block *b : p->own)
        if (b)
            memcpy(b->view, pi, 16);
}

static void test_argblock(void)
{
    static const char good[] = "blk\0a b\0\0q\"x";   // four strings
    static const char stale_args[] = "old\0one";
    char filler[4096];
    memset(filler, 'x', sizeof filler);

    // An accepted block wins over the command line and over "~" entries.
    {
        test_case("accepted block");
        Block b = make_block(64, 4, good, sizeof good);
        char entry[24];
        zqvargs_entry(entry, b.mapping);
        const char *env[] = { "~tilde", entry, "X=1", nullptr };
        char cmd[1024];
        strcpy(cmd, test_program("showargs"));
        strcat(cmd, "\tcmdline");
        PrepareBlocks prep = { { &b, nullptr } };
        ChildResult r;
        CHECK(run_child_prepared(cmd, test_env_block(env), nullptr, 0, fill_in_child, &prep, &r));
        CHECK_STR(r.out ? r.out : "", "4\n[blk]\n[a b]\n[]\n[q\"x]\n");
        child_result_free(&r);
        free_block(b);
    }

    // Refused blocks: the command line is used.
    struct Refused {
        const char *name;
        size_t size;
        long argc;
        const char *strings;
        size_t len;
        bool own_pid;
    };
    const Refused refused[] = {
        { "stale block", 64, 2, stale_args, sizeof stale_args, false },
        { "strings run past the view", 4096, 3, filler, sizeof filler - 20, true },
        { "count beyond the view", 64, 100000, good, sizeof good, true },
        { "negative count", 64, -5, good, sizeof good, true },
    };
    for (const Refused &c : refused) {
        test_case(c.name);
        Block b = make_block(c.size, c.argc, c.strings, c.len);
        char entry[24];
        zqvargs_entry(entry, b.mapping);
        if (!c.own_pid) {
            DWORD other = GetCurrentProcessId();
            memcpy(b.view + 8, &other, 4);
        }
        const char *env[] = { entry, "X=1", nullptr };
        PrepareBlocks prep = { { c.own_pid ? &b : nullptr, nullptr } };
        ChildResult r;
        CHECK(run_child_prepared(test_command("showargs", "cmd 'line'"), test_env_block(env), nullptr,
                                 0, fill_in_child, &prep, &r));
        CHECK_STR(after_name(r.out ? r.out : ""), "[cmd]\n[line]\n");
        CHECK_EQ(r.exit_code, 0);
        child_result_free(&r);
        free_block(b);
    }

    // A later ZQVARGS entry replaces the verdict on an earlier one.
    for (int order = 0; order < 2; order++) {
        test_case(order ? "own block last" : "stale block last");
        Block own = make_block(64, 4, good, sizeof good);
        Block stale = make_block(64, 2, stale_args, sizeof stale_args);
        DWORD other = GetCurrentProcessId();
        memcpy(stale.view + 8, &other, 4);
        char e1[24], e2[24];
        zqvargs_entry(e1, order ? stale.mapping : own.mapping);
        zqvargs_entry(e2, order ? own.mapping : stale.mapping);
        const char *env[] = { e1, e2, nullptr };
        PrepareBlocks prep = { { &own, nullptr } };
        ChildResult r;
        CHECK(run_child_prepared(test_command("showargs", "cmdline"), test_env_block(env), nullptr, 0,
                                 fill_in_child, &prep, &r));
        const char *out = r.out ? r.out : "";
        if (order)
            CHECK_STR(out, "4\n[blk]\n[a b]\n[]\n[q\"x]\n");
        else
            CHECK_STR(after_name(out), "[cmdline]\n");
        child_result_free(&r);
        free_block(own);
        free_block(stale);
    }
    test_case(nullptr);
}

struct ExitCase {
    const char *program;
    const char *args;
    unsigned long code;
    const char *out;   // whole standard output, or null for any
};

static const ExitCase exit_cases[] = {
    { "exitwith", "0", 0, nullptr },
    { "exitwith", "300", 44, nullptr },          // exit passes status & 255
    { "exitwith", "-r 300", 300, nullptr },      // _exit passes its value unchanged
    { "exitwith", "-crash", 0xC0000005, nullptr },
    { "exitwith", "-overflow", 0xC00000FD, nullptr },
    // Last registered first, a function registered during the run runs in
    // the same run, then the stream closer, then exit_hook with the status.
    { "exitwith", "-atexit 300", 44,
      "33rd=-1\na31\nlate\na30\na29\na28\na27\na26\na25\na24\na23\na22\na21\na20\na19\na18\n"
      "a17\na16\na15\na14\na13\na12\na11\na10\na9\na8\na7\na6\na5\na4\na3\na2\na1\na0\n"
      "stdio\nexit_hook 44\n" },
    // _exit skips the atexit functions and the streams but runs exit_hook.
    { "exitwith", "-atexit -r 300", 300, "33rd=-1\nexit_hook 300\n" },
    { "premainhook", "0", 1, "" },
    { "premainhook", "1", 5, "main ran\n" },
};

static void test_exit_codes(void)
{
    for (const ExitCase &c : exit_cases) {
        test_case(c.args);
        ChildResult r;
        CHECK(run_child(test_command(c.program, c.args), nullptr, nullptr, 0, &r));
        CHECK_EQ(r.exit_code, c.code);
        if (c.out)
            CHECK_STR(r.out ? r.out : "", c.out);
        child_result_free(&r);
    }
    test_case(nullptr);
}

// In this process: getenv matches the name exactly, and set_drive_directory
// replaces an entry of the same drive or appends one.
static void test_own_environment(void)
{
    CHECK(getenv("ZQV_BIN") != nullptr);
    CHECK(getenv("zqv_bin") == nullptr);
    CHECK(getenv("ZQV_BI") == nullptr);
    CHECK(getenv("ZQV_BIN=") == nullptr);
    int before = 0;
    while (drive_entries[before])
        before++;
    CHECK_EQ(set_drive_directory("=Q:", "Q:\\one"), 1);
    CHECK_EQ(set_drive_directory("=R:", "R:\\x"), 1);
    CHECK_EQ(set_drive_directory("=Q:", "Q:\\two"), 1);
    int after = 0, q = 0;
    for (; drive_entries[after]; after++)
        if (strncmp(drive_entries[after], "=Q:=", 4) == 0) {
            q++;
            CHECK_STR(drive_entries[after], "=Q:=Q:\\two");
        }
    CHECK_EQ(after, before + 2);
    CHECK_EQ(q, 1);
    char value[32];
    CHECK(GetEnvironmentVariableA("=Q:", value, sizeof value) > 0);
    CHECK_STR(value, "Q:\\two");
}

int main(int, char **, char **)
{
    test_own_environment();
    test_split();
    test_tilde();
    test_environ();
    test_argblock();
    test_exit_codes();
    return check_summary();
}
