// The command name table, command search over fixture folders with
// PATHEXT, describe_command's texts, and the host layer: programs, batch
// files and "#!" scripts started by start_program, and host_path_form.
#include "check.h"
#include "values_support.h"
#include <errno.h>
#include <process.h>
#include <rt/fd.h>
#include <rt/path.h>
#include <rt/startup.h>
#include <rt/users.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <windows.h>

static const char FIXTURE[] = "host_fixture";

static void set_variable(const char *name, const char *value)
{
    Variable *v = var_lookup(name, 0);
    if (value)
        var_set_text(v, 0, value);
    else
        var_unset(v);
}

static void make_file(const char *name, const char *text = "")
{
    char path[256];
    snprintf(path, sizeof path, "%s/%s", FIXTURE, name);
    CHECK(test_write_file(path, text, strlen(text)));
}

static void make_fixture(void)
{
    static const char *const dirs[] = { "", "/d1", "/d2", "/d1/dir.exe", "/sys" };
    for (const char *d : dirs) {
        char path[64];
        snprintf(path, sizeof path, "%s%s", FIXTURE, d);
        CreateDirectoryA(path, nullptr);
    }
    static const char *const files[] = {
        "d1/foo.com", "d1/foo.exe", "d1/foo.bat", "d2/foo.exe", "d1/bar.sh", "d1/bar.sh.com",
        "d2/baz.sh.exe", "d2/plain", "d2/test.exe", "d1/only.ksh", "d1/only.exe", "here.exe",
    };
    for (const char *f : files)
        make_file(f);
}

// ------------------------------------------------------------ the name table

static void test_table(void)
{
    static const struct { const char *name; int kind; } rows[] = {
        { "[", NAME_UTILITY }, { "[[", NAME_REGULAR }, { ":", NAME_SPECIAL },
        { ".", NAME_SPECIAL }, { "echo", NAME_UTILITY }, { "print", NAME_REGULAR },
        { "export", NAME_SPECIAL }, { "cd", NAME_REGULAR }, { "tb", NAME_REGULAR },
        { "unset", NAME_SPECIAL }, { "gvar", NAME_SPECIAL }, { "uname", NAME_UTILITY },
    };
    for (const auto &row : rows) {
        test_case(row.name);
        NameEntry *e = name_lookup(row.name, 0xFF);
        CHECK(e != nullptr);
        if (e)
            CHECK_EQ(e->kind, row.kind);
    }
    test_case("one handler for true and false, another for echo and print");
    CHECK(name_lookup("true", 0xFF)->value == name_lookup("false", 0xFF)->value);
    CHECK(name_lookup("echo", 0xFF)->value == name_lookup("print", 0xFF)->value);
    CHECK(name_lookup("let", 0xFF)->value == (void *)let_builtin);

    int counts[3] = {};
    for (const BuiltinRow &row : builtin_rows)
        counts[row.name[0] == 'S' ? 0 : row.name[0] == 'R' ? 1 : 2]++;
    test_case("classes of the rows");
    CHECK_EQ(counts[0], 18);
    CHECK_EQ(counts[1], 24);
    CHECK_EQ(counts[2], 7);

    test_case("default aliases are exported");
    NameEntry *hash = name_lookup("hash", NAME_ALIAS);
    CHECK(hash && (hash->flags & NAMEF_EXPORTED));
    CHECK_STR((const char *)name_lookup("nohup", NAME_ALIAS)->value, "nohup ");
    CHECK_STR((const char *)name_lookup("suspend", NAME_ALIAS)->value, "stop $$");

    test_case("lookup order by kind");
    NameEntry *f_cd = name_insert("cd", NAME_FUNCTION);
    NameEntry *f_export = name_insert("export", NAME_FUNCTION);
    NameEntry *f_hash = name_insert("hash", NAME_FUNCTION);
    f_cd->flags = f_export->flags = f_hash->flags = NAMEF_UNDEFINED;
    CHECK(name_lookup("cd", NAME_FUNCTION | NAME_REGULAR) == f_cd);
    CHECK(name_lookup("export", NAME_FUNCTION | NAME_SPECIAL)->kind == NAME_SPECIAL);
    CHECK(name_lookup("hash", NAME_FUNCTION | NAME_ALIAS) == hash);
    CHECK(name_lookup("hash", NAME_FUNCTION) == f_hash);
    CHECK(name_lookup("cd", NAME_ALIAS) == nullptr);

    test_case("a restart keeps what is exported");
    alias_define("ll", "ls -l", 0);
    f_export->flags |= NAMEF_EXPORTED;
    drop_unexported_names();
    CHECK(name_lookup("ll", NAME_ALIAS) == nullptr);
    CHECK(name_lookup("cd", NAME_FUNCTION) == nullptr);
    CHECK(name_lookup("hash", NAME_FUNCTION) == nullptr);
    CHECK(name_lookup("export", NAME_FUNCTION) == f_export);
    CHECK(name_lookup("hash", NAME_ALIAS) == hash);
    name_delete(f_export);
    name_delete(hash);
    CHECK(name_lookup("hash", 0xFF) == nullptr);
    alias_define("hash", "alias -t", NAMEF_EXPORTED);
}

// ------------------------------------------------------------ command search

struct SearchCase {
    const char *name;
    const char *path;
    const char *pathext;     // null: unset
    const char *command;
    int flags;
    const char *resume;
    const char *want;        // null: not found
};

static void test_search(void)
{
    static const SearchCase cases[] = {
        { "default extensions in order", "host_fixture/d1;host_fixture/d2", nullptr, "foo",
          CS_PATH, nullptr, "host_fixture/d1/foo.com" },
        { "PATHEXT order, .com never", "host_fixture/d1;host_fixture/d2", ".exe;.bat", "foo",
          CS_PATH, nullptr, "host_fixture/d1/foo.exe" },
        { "PATHEXT .bat alone", "host_fixture/d1;host_fixture/d2", ".bat", "foo", CS_PATH,
          nullptr, "host_fixture/d1/foo.bat" },
        { "a name with a dot tried bare first", "host_fixture/d1", nullptr, "bar.sh", CS_PATH,
          nullptr, "host_fixture/d1/bar.sh" },
        { "then with the extensions", "host_fixture/d2", nullptr, "baz.sh", CS_PATH, nullptr,
          "host_fixture/d2/baz.sh.exe" },
        { "a name without a dot never bare", "host_fixture/d2", nullptr, "plain", CS_PATH,
          nullptr, nullptr },
        { "a directory is no hit", "host_fixture/d1", ".exe", "dir", CS_PATH, nullptr, nullptr },
        { "[ is searched as test", "host_fixture/d1;host_fixture/d2", nullptr, "[", CS_PATH,
          nullptr, "host_fixture/d2/test.exe" },
        { "resume after a directory", "host_fixture/d1;host_fixture/d2", ".exe", "foo", CS_PATH,
          "host_fixture/d1", "host_fixture/d2/foo.exe" },
        { "resume after the last directory", "host_fixture/d1;host_fixture/d2", ".exe", "foo",
          CS_PATH, "host_fixture/d2", nullptr },
        { "resume text matching nothing", "host_fixture/d1", ".exe", "foo", CS_PATH, "elsewhere",
          nullptr },
        { "script mode tries .ksh alone", "host_fixture/d1", nullptr, "only", CS_PATH | CS_SCRIPT,
          nullptr, "host_fixture/d1/only.ksh" },
        { "an empty entry is the current directory", "x;", nullptr, "host_fixture/here", 0,
          nullptr, "host_fixture/here.exe" },
        { "an empty PATH entry", ";host_fixture/d1", ".exe", "here", CS_PATH, nullptr, nullptr },
        { "a path ignores the directories", "host_fixture/d2", nullptr, "host_fixture/d1/foo",
          CS_PATH, nullptr, "host_fixture/d1/foo.com" },
        { "backslashes make a path too", "host_fixture/d2", ".exe", "host_fixture\\d1\\foo",
          CS_PATH, nullptr, "host_fixture\\d1\\foo.exe" },
        { "without directory flags nothing is searched", "host_fixture/d1", nullptr, "foo", 0,
          nullptr, nullptr },
        { "FPATH when asked for", "host_fixture/d2", ".exe", "only", CS_FPATH, nullptr,
          "host_fixture/d1/only.exe" },
    };
    set_variable("FPATH", "host_fixture/d1");
    for (const SearchCase &c : cases) {
        test_case(c.name);
        set_variable("PATH", c.path);
        set_variable("PATHEXT", c.pathext);
        const char *got = command_search(c.command, c.flags, c.resume);
        if (c.want)
            CHECK_STR(got ? got : "(none)", c.want);
        else
            CHECK_STR(got ? got : "(none)", "(none)");
    }
    test_case("an empty entry searches the current directory");
    chdir(FIXTURE);
    set_variable("PATH", "d1;");
    set_variable("PATHEXT", nullptr);
    const char *here = command_search("here", CS_PATH, nullptr);
    CHECK_STR(here ? here : "(none)", "./here.exe");
    chdir("..");
}

static void test_restricted(void)
{
    static const char *const names[] = { "host_fixture/d1/foo", "host_fixture\\d1\\foo",
                                         "c:foo" };
    set_variable("PATH", "host_fixture/d1");
    restricted_mode = 1;
    for (const char *name : names) {
        test_case(name);
        Caught c = caught([&] { command_search(name, CS_PATH, nullptr); });
        CHECK(c.unwound);
        char want[128];
        snprintf(want, sizeof want, "%s: restricted", name);
        CHECK(test_contains(c.err, want));
    }
    test_case("a plain name is searched in a restricted shell");
    Caught c = caught([] { CHECK(command_search("foo", CS_PATH, nullptr) != nullptr); });
    CHECK(!c.unwound);
    restricted_mode = 0;
}

// ------------------------------------------------------------ describe_command

// CR LF folded to LF, in a static buffer.
static const char *lf(const char *text)
{
    static char out[4096];
    size_t n = 0;
    for (const char *p = text; *p && n < sizeof out - 1; p++)
        if (!(p[0] == '\r' && p[1] == '\n'))
            out[n++] = *p;
    out[n] = 0;
    return out;
}

// Runs f with standard output in a file; returns what it wrote, CR LF
// folded to LF (the text mode of stdout).
template <class F> const char *stdout_of(F f)
{
    static char out[4096];
    static const char *const file = "host_stdout.txt";
    fflush(stdout);
    int saved = dup(1);
    int fd = open(file, O_CREAT | O_TRUNC | O_RDWR, 0600);
    dup2(fd, 1);
    close(fd);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    // A spawn made the capture file the process's standard output handle,
    // which the harness writes to.
    std_handles_from_fds();
    fd = open(file, O_RDONLY);
    int n = fd >= 0 ? (int)read(fd, out, sizeof out - 1) : 0;
    if (fd >= 0)
        close(fd);
    out[n > 0 ? n : 0] = 0;
    unlink(file);
    return lf(out);
}

struct DescribeCase {
    const char *name;
    int verbosity;
    int full_path;
    int lookup_flags;
    const char *out;
    const char *err;
    int result;
};

static void test_describe(void)
{
    set_variable("PATH", "host_fixture/d1");
    set_variable("PATHEXT", ".exe");
    alias_define("ll", "ls -l", 0);
    NameEntry *f = name_insert("myfunc", NAME_FUNCTION);
    f->flags = NAMEF_UNDEFINED;
    NameEntry *g = name_insert("later", NAME_FUNCTION);
    g->flags = NAMEF_UNDEFINED;
    const int all = 0x42ff;
    static const DescribeCase cases[] = {
        { "hash", 1, 0, all, "hash is an exported alias for alias -t\n", "", 0 },
        { "ll", 1, 0, all, "ll is an alias for ls -l\n", "", 0 },
        { "ll", 0, 0, all, "ls -l\n", "", 0 },
        { "if", 1, 0, all, "if is a reserved shell keyword\n", "", 0 },
        { "export", 1, 0, all, "export is a special built-in command\n", "", 0 },
        { "cd", 1, 0, all, "cd is a built-in command\n", "", 0 },
        { "[", 0, 0, all, "[\n", "", 0 },
        { "echo", 1, 0, all, "echo is a built-in command\n", "", 0 },
        { "foo", 1, 0, all & ~0x80, "foo is host_fixture/d1/foo.exe\n", "", 0 },
        { "foo", 0, 0, all & ~0x80, "host_fixture/d1/foo.exe\n", "", 0 },
        { "nosuch", 1, 0, all, "", "nosuch is not found", 1 },
        { "nosuch", 0, 0, all, "", "", 1 },
        { "nosuch", -1, 0, all, "", "", 1 },
        { "hash", -1, 0, all, "", "", 0 },
    };
    for (const DescribeCase &c : cases) {
        test_case(c.name);
        int result = -1;
        Caught caught_err{};
        const char *out = stdout_of([&] {
            caught_err = caught([&] { result = describe_command(c.name, c.verbosity, c.full_path,
                                                                c.lookup_flags); });
        });
        CHECK_STR(out, c.out);
        CHECK_STR(caught_err.err, c.err);
        CHECK_EQ(result, c.result);
    }
    test_case("functions");
    f->flags = 0;
    CHECK_STR(stdout_of([] { describe_command("myfunc", 1, 0, 0x42ff); }), "myfunc is a function\n");
    f->flags = NAMEF_UNDEFINED;
    CHECK_STR(stdout_of([] { describe_command("later", 1, 0, 0x42ff); }),
              "later is an undefined function\n");
    name_delete(f);
    name_delete(g);

    test_case("a tracked alias is cached");
    stdout_of([] { describe_command("foo", -1, 0, 0x42ff | CS_TRACK); });
    NameEntry *tracked = name_lookup("foo", NAME_TRACKED);
    CHECK(tracked != nullptr);
    CHECK_STR(stdout_of([] { describe_command("foo", 1, 0, 0x42ff); }),
              "foo is cached host_fixture/d1/foo.exe\n");

    test_case("the full path names the current directory");
    workbuf_getcwd();
    char want[400];
    snprintf(want, sizeof want, "%s/host_fixture/d1/foo.exe\n", work_buffer.data);
    CHECK_STR(stdout_of([] { describe_command("foo", 0, 1, 0x42ff); }), want);
    if (tracked)
        name_delete(tracked);
}

// ------------------------------------------------------------ starting programs

// Runs start_program with standard output in a file and waits for the
// child; returns its output, or "(failed N)" with errno.
static const char *started(const char *path, char **argv)
{
    static char result[64];
    long pid = -1;
    int error = 0;
    const char *out = stdout_of([&] {
        pid = start_program(path, argv, environ, 0);
        error = errno;
        if (pid > 0) {
            int status;
            waitpid((pid_t)pid, &status, 0);
        }
    });
    if (pid > 0)
        return out;
    snprintf(result, sizeof result, "(failed %d)", error);
    return result;
}

static void test_start_program(void)
{
    const char *showargs = test_program("showargs");
    test_case("an executable");
    char *argv[] = { (char *)"showargs", (char *)"a b", (char *)"c\"d", (char *)"", nullptr };
    CHECK_STR(started(showargs, argv), "4\n[showargs]\n[a b]\n[c\"d]\n[]\n");

    test_case("a missing program");
    CHECK_STR(started("host_fixture/none.exe", argv), "(failed 2)");
}

static void test_batch(void)
{
    make_file("args.bat", "@echo off\r\necho [%1]\r\necho [%2]\r\necho [%3]\r\necho [%4]\r\n");
    char *argv[] = { (char *)"args.bat", (char *)"a&echo>host_fixture\\pwned.txt",
                     (char *)"x|y", (char *)"%PATH%", (char *)"q\"r", nullptr };
    test_case("hostile arguments reach the batch file inertly");
    const char *out = started("host_fixture/args.bat", argv);
    // Wine's cmd expands %...% once more in the text of %3 (Windows does
    // not), so the third line is left out; the interpreter's own line below
    // shows that the argument arrives guarded.
    CHECK(strncmp(out, "[\"a&echo>host_fixture\\pwned.txt\"]\n[\"x|y\"]\n[", 40) == 0);
    const char *last = strrchr(out, '[');
    CHECK_STR(last ? last : out, "[\"q\"\"r\"]\n");
    struct stat st;
    CHECK(stat("host_fixture/pwned.txt", &st) != 0);

    test_case("the interpreter named by COMSPEC and its line");
    char comspec[300];
    snprintf(comspec, sizeof comspec, "%s", test_program("rawcmd"));
    set_variable("COMSPEC", comspec);
    char want[700];
    snprintf(want, sizeof want,
             "%s /v:off /s /c \"\"host_fixture\\args.bat\" \"a&echo>host_fixture\\pwned.txt\" "
             "\"x|y\" \"%%%%cd:~0,0%%PATH%%%%cd:~0,0%%\" \"q\"\"r\"\"\n", comspec);
    CHECK_STR(started("host_fixture/args.bat", argv), want);

    test_case("an interpreter that is not there");
    set_variable("COMSPEC", "host_fixture/nocmd.exe");
    CHECK_STR(started("host_fixture/args.bat", argv), "(failed 2)");
    set_variable("COMSPEC", nullptr);
}

struct HashbangCase {
    const char *name;
    const char *hashbang;    // HASHBANG, null: unset
    const char *script;
    const char *out;
};

static void test_hashbang(void)
{
    // The interpreter is found along PATH: the helpers' folder.
    char tools[300];
    snprintf(tools, sizeof tools, "%s", test_program("showargs"));
    *(char *)path_base_name(tools) = 0;
    set_variable("PATH", tools);
    set_variable("PATHEXT", nullptr);
    static const HashbangCase cases[] = {
        { "words of the line", "1", "#!showargs -x  y\nrest\n",
          "5\n[showargs]\n[-x]\n[y]\n[host_fixture/s.ksh]\n[arg]\n" },
        { "CR ends the line", "1", "#!showargs -x\r\nrest\n",
          "4\n[showargs]\n[-x]\n[host_fixture/s.ksh]\n[arg]\n" },
        { "LF before a later CR ends it", "1", "#!showargs -a\nb\r\n",
          "4\n[showargs]\n[-a]\n[host_fixture/s.ksh]\n[arg]\n" },
        { "a rooted interpreter is looked for along PATH", "1", "#!/no/such/showargs\n",
          "3\n[/no/such/showargs]\n[host_fixture/s.ksh]\n[arg]\n" },
        { "HASHBANG 0", "0", "#!showargs\n", "(failed 11)" },
        { "HASHBANG unset", nullptr, "#!showargs\n", "(failed 11)" },
        { "no #! line", "1", "echo hi\n", "(failed 11)" },
        { "too short", "1", "#!", "(failed 11)" },
        { "an interpreter that is not there", "1", "#!nosuchinterpreter\n", "(failed 2)" },
    };
    char *argv[] = { (char *)"host_fixture/s.ksh", (char *)"arg", nullptr };
    for (const HashbangCase &c : cases) {
        test_case(c.name);
        make_file("s.ksh", c.script);
        set_variable("HASHBANG", c.hashbang);
        CHECK_STR(started("host_fixture/s.ksh", argv), c.out);
    }
    set_variable("HASHBANG", nullptr);
}

// ------------------------------------------------------------ path forms

static void test_path_forms(void)
{
    static const char *const host_cases[][2] = {
        { "/a/b//c", "\\a\\b\\c" },
        { "Mixed/Case.Name", "Mixed\\Case.Name" },
        { "//server/share//x", "\\\\server\\share\\x" },
    };
    for (const auto &c : host_cases) {
        test_case(c[0]);
        char path[64];
        strcpy(path, c[0]);
        host_path_form(path);
        CHECK_STR(path, c[1]);
    }
    static const char *const short_cases[][2] = {
        { "C:\\Program.Files\\LongName.text", "C:\\program.fil\\longname.tex" },
        { "..\\x\\.", "..\\x\\." },
        { ".profile", "profile" },
        { "a.b.c", "a.bc" },
        { "\\\\Server\\Share\\VeryLongFileName.Text", "\\\\Server\\Share\\verylong.tex" },
        { "X:\\ABCDEFGHIJ", "X:\\abcdefgh" },
    };
    for (const auto &c : short_cases) {
        test_case(c[0]);
        char path[64];
        strcpy(path, c[0]);
        short_path_form(path);
        CHECK_STR(path, c[1]);
    }
}

// ------------------------------------------------------------ the rest of the host layer

static void test_host_rest(void)
{
    test_case("platform options");
    CHECK_EQ(platform_option('R', "1f00"), 1);
    CHECK_EQ(platform_option('R', "-c"), 0);
    CHECK_EQ(platform_option('R', nullptr), 0);
    CHECK_EQ(platform_option('T', nullptr), 0);
    CHECK_EQ(platform_option('0', "x"), 1);
    CHECK_EQ(platform_option('q', nullptr), -1);

    test_case("shell_chdir sets PWD and OLDPWD");
    set_variable("PWD", "before");
    workbuf_getcwd();
    char here[300];
    snprintf(here, sizeof here, "%s", work_buffer.data);
    CHECK_EQ(shell_chdir(FIXTURE), 0);
    CHECK_STR(var_text(var_find("OLDPWD"), 0), "before");
    char want[320];
    snprintf(want, sizeof want, "%s/%s", here, FIXTURE);
    CHECK_STR(var_text(var_find("PWD"), 0), want);
    CHECK_EQ(shell_chdir("no-such-dir"), -1);
    CHECK_STR(var_text(var_find("PWD"), 0), want);
    chdir(here);

    test_case("a high stream");
    FILE *f = open_high_stream("host_fixture/high.txt", "w");
    CHECK(f != nullptr);
    if (f) {
        CHECK(fileno(f) >= FD_HIGH_FIRST);
        DWORD info = 0;
        CHECK(GetHandleInformation((HANDLE)fd_handle(fileno(f)), &info));
        CHECK(!(info & HANDLE_FLAG_INHERIT));
        CHECK(fputs("x", f) >= 0);
        CHECK(is_regular_file(fileno(f)));
        fclose(f);
    }
}

static const char *fake_user;

static int __stdcall fake_get_user_name(char *buffer, unsigned long *len)
{
    if (!fake_user || strlen(fake_user) + 1 > *len)
        return 0;
    strcpy(buffer, fake_user);
    *len = (unsigned long)strlen(fake_user) + 1;
    return 1;
}

static void test_logname(void)
{
    security_calls.get_user_name = fake_get_user_name;
    test_case("LOGNAME is the Windows user name, a long one too");
    fake_user = "a-user-name-of-forty-characters-in-all-x";
    set_variable("LOGNAME", "inherited");
    win32_startup();
    CHECK_STR(var_text(var_find("LOGNAME"), 0), fake_user);
    test_case("no user name leaves LOGNAME as it was");
    fake_user = nullptr;
    set_variable("LOGNAME", "inherited");
    win32_startup();
    CHECK_STR(var_text(var_find("LOGNAME"), 0), "inherited");
    security_calls.get_user_name = real_security_calls.get_user_name;
}

static void test_titles(void)
{
    char title[COMMAND_TITLE_MAX + 1];
    test_case("words joined by blanks");
    char *short_words[] = { (char *)"prog", (char *)"a", (char *)"b c", nullptr };
    CHECK_STR(command_title_text(short_words, title), "prog a b c");
    test_case("the word that does not fit is cut");
    char long_word[200];
    memset(long_word, 'w', sizeof long_word - 1);
    long_word[sizeof long_word - 1] = 0;
    char *long_words[] = { (char *)"prog", long_word, (char *)"never", nullptr };
    command_title_text(long_words, title);
    CHECK_EQ(strlen(title), COMMAND_TITLE_MAX);
    CHECK(strncmp(title, "prog www", 8) == 0);
    CHECK(!test_contains(title, "never"));
}

static void test_system_directories(void)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    // The default path has "/" separators; a PATH entry may have either.
    char want[MAX_PATH + 16];
    snprintf(want, sizeof want, "%s/cmd.exe", system);
    for (char *p = want; *p; p++)
        if (*p == '\\')
            *p = '/';
    set_variable("PATHEXT", nullptr);
    test_case("the system default directories");
    const char *got = command_search("cmd", CS_SYSTEM, nullptr);
    CHECK_STR(got ? got : "(none)", want);
    CHECK_EQ(system_directory_hits, 1);
    test_case("a PATH entry that is a system directory is counted");
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "host_fixture/d1;%s", system);
    set_variable("PATH", path);
    got = command_search("cmd", CS_PATH, nullptr);
    char want_path[MAX_PATH + 16];
    snprintf(want_path, sizeof want_path, "%s/cmd.exe", system);
    CHECK_STR(got ? got : "(none)", want_path);
    CHECK_EQ(system_directory_hits, 1);
    test_case("a hit elsewhere is not");
    command_search("foo", CS_PATH, nullptr);
    CHECK_EQ(system_directory_hits, 0);
}

int main(int argc, char **argv, char **envp)
{
    shell_name = (char *)"sh";
    caught([] { variables_init(environ); });
    register_builtins();
    make_fixture();
    test_table();
    test_search();
    test_restricted();
    test_describe();
    test_start_program();
    test_batch();
    test_hashbang();
    test_path_forms();
    test_host_rest();
    test_titles();
    test_logname();
    test_system_directories();
    return check_summary();
}
