// Process creation and waiting as programs use them: exact vectors and
// quoted command lines, batch files that cannot be made to run anything else,
// the wait status table, many live children, exec emulation, the program
// search, popen, pclose and system.
#include "check.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <process.h>
#include <sys/wait.h>
#include <sys/times.h>
#include <rt/proc.h>
#include <rt/fd.h>
#include <rt/startup.h>
#include <rt/argblock.h>
#include <rt/users.h>
#include <windows.h>

// The process environment as getenv sees it: set (or, with a null value,
// remove) one entry.
static void env_set(const char *name, const char *value)
{
    size_t nl = strlen(name);
    int n = 0, at = -1;
    for (; environ && environ[n]; n++)
        if (strncmp(environ[n], name, nl) == 0 && environ[n][nl] == '=')
            at = n;
    char *entry = nullptr;
    if (value) {
        entry = (char *)malloc(nl + strlen(value) + 2);
        strcpy(entry, name);
        strcat(entry, "=");
        strcat(entry, value);
    }
    if (at >= 0) {
        if (entry)
            environ[at] = entry;
        else {
            environ[at] = environ[n - 1];
            environ[n - 1] = nullptr;
        }
        return;
    }
    if (!entry)
        return;
    char **v = (char **)malloc((n + 2) * sizeof *v);
    memcpy(v, environ, n * sizeof *v);
    v[n] = entry;
    v[n + 1] = nullptr;
    environ = v;
}

static bool contains(const char *s, const char *part)
{
    size_t n = strlen(part);
    for (; *s; s++)
        if (strncmp(s, part, n) == 0)
            return true;
    return false;
}

static char *full_path(const char *name)
{
    static char buf[MAX_PATH];
    char *file;
    GetFullPathNameA(name, sizeof buf, buf, &file);
    return buf;
}

// Descriptor 1 goes to a file while a child runs.
static int saved_out = -1;

static void capture_begin(const char *file)
{
    saved_out = dup(1);
    int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 1);
    close(fd);
}

static void capture_end(void)
{
    dup2(saved_out, 1);
    close(saved_out);
    std_handles_from_fds();
}

static int wait_for(pid_t pid)
{
    int status = -12345;
    CHECK_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

// Runs argv[0] (a built program) with descriptor 1 on a file; returns what
// it printed (heap).
static char *output_of(const char *path, char *const *argv, int *status)
{
    capture_begin("spawn.out");
    pid_t pid = spawnve(path, argv, nullptr);
    capture_end();
    CHECK(pid > 0);
    int s = pid > 0 ? wait_for(pid) : -1;
    if (status)
        *status = s;
    size_t n;
    return test_read_file("spawn.out", &n);
}

struct QuoteCase {
    const char *arg, *want;
};

static void test_quoting(void)
{
    static const QuoteCase cases[] = {
        { "plain", "plain" },
        { "a b", "\"a b\"" },
        { "", "\"\"" },
        { "tab\there", "\"tab\there\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        { "q\"t", "q\\\"t" },
        { "c:\\x\\", "c:\\x\\" },
        { "back\\\\slash", "back\\\\slash" },
        { "dir x\\", "\"dir x\\\\\"" },          // the closing quote keeps its backslash
        { "a\\\"b", "a\\\\\\\"b" },              // a backslash before a quote
        { "*", "*" },
    };
    char buf[128];
    for (const QuoteCase &c : cases) {
        test_case(c.arg);
        size_t n = quote_argument(buf, c.arg);
        buf[n] = 0;
        CHECK_STR(buf, c.want);
        CHECK_EQ(quote_argument(nullptr, c.arg), n);
    }

    static const QuoteCase batch_cases[] = {
        { "a&b", "\"a&b\"" },
        { "x|y", "\"x|y\"" },
        { "\"q\"", "\"\"\"q\"\"\"" },
        { "%PATH%", "\"%%cd:~0,0%PATH%%cd:~0,0%\"" },
        { "", "\"\"" },
        { "^(<>)!", "\"^(<>)!\"" },
    };
    for (const QuoteCase &c : batch_cases) {
        test_case(c.arg);
        size_t n = quote_batch_argument(buf, c.arg);
        buf[n] = 0;
        CHECK_STR(buf, c.want);
        CHECK_EQ(quote_batch_argument(nullptr, c.arg), n);
    }

    static const struct { const char *path; int kind; } kinds[] = {
        { "a.com", 0 }, { "X.EXE", 1 }, { "s.Ksh", 2 }, { "b.bat", 3 }, { "c.CMD", 4 },
        { ".exe", -1 }, { "tool", -1 }, { "a.txt", -1 }, { "dir.exe/x", -1 },
    };
    for (const auto &k : kinds) {
        test_case(k.path);
        CHECK_EQ(executable_kind(k.path), k.kind);
    }
    test_case(nullptr);
}

// The standard handles a creation was given, then the real creation.
static HANDLE passed_std[3];

static int __stdcall handle_recording_create_process(const char *application, char *line, void *ps,
                                                     void *ts, int inherit, unsigned long flags,
                                                     void *environment, const char *directory,
                                                     void *startup, void *information)
{
    const STARTUPINFOA *si = (const STARTUPINFOA *)startup;
    passed_std[0] = si->hStdInput;
    passed_std[1] = si->hStdOutput;
    passed_std[2] = si->hStdError;
    return real_spawn_calls.create_process(application, line, ps, ts, inherit, flags, environment,
                                           directory, startup, information);
}

static void test_vectors(void)
{
    test_case("exact vector through the block");
    char *v1[] = { (char *)"showargs", (char *)"", (char *)"a b", (char *)"q\"t", (char *)"*",
                   nullptr };
    char *got = output_of(test_program("showargs"), v1, nullptr);
    CHECK_STR(got, "5\n[showargs]\n[]\n[a b]\n[q\"t]\n[*]\n");
    free(got);

    test_case("words the command line would change");
    char *v2[] = { (char *)"showargs", (char *)"'s q'", (char *)"dir x\\", (char *)"\"",
                   (char *)" ", nullptr };
    got = output_of(test_program("showargs"), v2, nullptr);
    CHECK_STR(got, "5\n[showargs]\n['s q']\n[dir x\\]\n[\"]\n[ ]\n");
    free(got);

    test_case("an outside program's command line");
    char *v3[] = { (char *)"rawcmd", (char *)"a b", (char *)"", (char *)"say \"hi\"",
                   (char *)"c:\\x\\", nullptr };
    got = output_of(test_program("rawcmd"), v3, nullptr);
    CHECK_STR(got, "rawcmd \"a b\" \"\" \"say \\\"hi\\\"\" c:\\x\\\n");
    free(got);

    test_case("slashes of the program's word");
    char *v4[] = { (char *)"./rawcmd", (char *)"a/b", nullptr };
    got = output_of(test_program("rawcmd"), v4, nullptr);
    CHECK_STR(got, ".\\rawcmd a/b\n");
    free(got);

    test_case("command.com /c takes its words unquoted");
    CopyFileA(test_program("rawcmd"), "command.com", FALSE);
    char *v9[] = { (char *)"command.com", (char *)"/C", (char *)"a b", (char *)"x\"y", nullptr };
    got = output_of("command.com", v9, nullptr);
    CHECK_STR(got, "command.com /C a b x\"y\n");
    free(got);
    char *v10[] = { (char *)"command.com", (char *)"/k", (char *)"a b", nullptr };
    got = output_of("command.com", v10, nullptr);
    CHECK_STR(got, "command.com /k \"a b\"\n");
    free(got);

    // Descriptor 1 exists but holds no handle: a console program's child gets
    // none, a window program's child gets the null device.
    for (int window = 0; window < 2; window++) {
        test_case(window ? "window program, descriptor 1 absent" : "descriptor 1 absent");
        int keep = dup(1);
        fd_install(1, FD_ABSENT);
        spawn_window_program = window;
        char *vw[] = { (char *)"proctool", (char *)"write", nullptr };
        pid_t wp = spawnve(test_program("proctool"), vw, nullptr);
        spawn_window_program = 0;
        CHECK(fd_handle(1) == FD_ABSENT);
        dup2(keep, 1);
        close(keep);
        std_handles_from_fds();
        CHECK(wp > 0);
        if (wp > 0)
            CHECK_EQ(wait_for(wp), window ? 0 : 0x300);
    }

    // A descriptor holding the placeholder reaches the child as one (its
    // start-up makes the descriptor absent, so its first open cannot land
    // there).  Wine gives the child 0 for it, so the test looks at what
    // spawnve hands the creation call.
    for (int fd = 0; fd < 3; fd++) {
        static const char *const names[] = { "0 absent", "1 absent", "2 absent" };
        test_case(names[fd]);
        int keep = dup(fd);
        fd_install(fd, FD_ABSENT);
        spawn_calls.create_process = handle_recording_create_process;
        char *vo[] = { (char *)"exitwith", (char *)"4", nullptr };
        pid_t op = spawnve(test_program("exitwith"), vo, nullptr);
        spawn_calls = real_spawn_calls;
        dup2(keep, fd);
        close(keep);
        std_handles_from_fds();
        for (int i = 0; i < 3; i++)
            if (i == fd)
                CHECK(passed_std[i] == INVALID_HANDLE_VALUE);
            else
                CHECK(passed_std[i] != INVALID_HANDLE_VALUE && passed_std[i] != nullptr);
        CHECK(op > 0);
        if (op > 0)
            CHECK_EQ(wait_for(op), 4 << 8);
    }
    // A closed descriptor is passed as no handle at all.
    test_case("1 closed");
    {
        int keep = dup(1);
        close(1);
        spawn_calls.create_process = handle_recording_create_process;
        char *vo[] = { (char *)"exitwith", (char *)"4", nullptr };
        pid_t op = spawnve(test_program("exitwith"), vo, nullptr);
        spawn_calls = real_spawn_calls;
        dup2(keep, 1);
        close(keep);
        std_handles_from_fds();
        CHECK(passed_std[1] == nullptr);
        CHECK(op > 0);
        if (op > 0)
            CHECK_EQ(wait_for(op), 4 << 8);
    }

    test_case("command line too long");
    static char big[17000];
    memset(big, 'x', sizeof big - 1);
    char *v5[] = { (char *)"rawcmd", big, big, nullptr };
    ChildRecord *before = child_list;
    errno = 0;
    CHECK_EQ(spawnve(test_program("rawcmd"), v5, nullptr), -1);
    CHECK_EQ(errno, E2BIG);
    CHECK(child_list == before);

    test_case("missing program");
    char *v6[] = { (char *)"nothere", nullptr };
    CHECK_EQ(spawnve("nothere.exe", v6, nullptr), -1);
    CHECK_EQ(errno, ENOENT);

    test_case("descriptor 1 reopened by open");
    int saved = dup(1);
    close(1);
    int fd = open("reopened.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    CHECK_EQ(fd, 1);
    char *v7[] = { (char *)"showargs", (char *)"x", nullptr };
    pid_t pid = spawnve(test_program("showargs"), v7, nullptr);
    dup2(saved, 1);
    close(saved);
    std_handles_from_fds();
    CHECK(pid > 0);
    if (pid > 0)
        CHECK_EQ(wait_for(pid), 0);
    size_t n;
    got = test_read_file("reopened.out", &n);
    CHECK_STR(got, "2\n[showargs]\n[x]\n");
    free(got);

    test_case("a file Windows refuses runs as a script through SHELL");
    test_write_file("notprog.xyz", "not a program\n", 14);
    env_set("SHELL", test_program("minish"));
    char *v8[] = { (char *)"notprog.xyz", (char *)"arg", nullptr };
    got = output_of("notprog.xyz", v8, nullptr);
    CHECK_STR(got, "script notprog.xyz\narg\n");
    free(got);
    env_set("SHELL", nullptr);
    errno = 0;
    CHECK_EQ(spawnve("notprog.xyz", v8, nullptr), -1);
    CHECK_EQ(errno, EACCES);
    test_case(nullptr);
}

// The retry with "_bug_=x" for a block the system refuses by its size,
// forced through fakes of the creation call.
static DWORD forced_error;
static int creation_calls;
static bool retry_block_ok;

static int __stdcall refusing_create_process(const char *application, char *line, void *ps,
                                             void *ts, int inherit, unsigned long flags,
                                             void *environment, const char *directory,
                                             void *startup, void *information)
{
    if (creation_calls++ == 0) {
        SetLastError(forced_error);
        return 0;
    }
    // The retry's block: the same entries with "_bug_=x" last.
    const char *block = (const char *)environment;
    size_t n = environment_block_length(block);
    retry_block_ok = n > 8 && memcmp(block + n - 8, "_bug_=x", 8) == 0 && block[n] == 0;
    return real_spawn_calls.create_process(application, line, ps, ts, inherit, flags, environment,
                                           directory, startup, information);
}

// The entries' total length of a child's block for envp: the ZQVARGS
// entry has the same length whatever the handle.
static size_t block_length_for(char **envp)
{
    char *b = build_environment(envp, (void *)0x1234);
    size_t n = environment_block_length(b);
    free(b);
    return n;
}

static void test_environment_retry(void)
{
    static char pad[4200];
    char *envp[] = { (char *)"A=1", pad, nullptr };
    struct Case {
        const char *name;
        DWORD error;
        bool multiple;   // the entries fill an exact multiple of 2048 bytes
        int calls;
        bool started;
    } cases[] = {
        { "234 at a multiple of 2048", ERROR_MORE_DATA, true, 2, true },
        { "10 at a multiple of 2048", ERROR_BAD_ENVIRONMENT, true, 2, true },
        { "234 at another length", ERROR_MORE_DATA, false, 1, false },
        { "another error at a multiple", ERROR_ACCESS_DENIED, true, 1, false },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        strcpy(pad, "PAD=");
        size_t base = block_length_for(envp);
        size_t fill = (2048 - base % 2048) % 2048 + (c.multiple ? 0 : 1);
        memset(pad + 4, 'p', fill);
        pad[4 + fill] = 0;
        CHECK_EQ(block_length_for(envp) % 2048 == 0, c.multiple);
        forced_error = c.error;
        creation_calls = 0;
        retry_block_ok = false;
        spawn_calls.create_process = refusing_create_process;
        char *v[] = { (char *)"exitwith", (char *)"7", nullptr };
        pid_t pid = spawnve(test_program("exitwith"), v, envp);
        spawn_calls = real_spawn_calls;
        CHECK_EQ(creation_calls, c.calls);
        CHECK_EQ(pid > 0, c.started);
        if (c.started) {
            CHECK(retry_block_ok);
            if (pid > 0)
                CHECK_EQ(wait_for(pid), 7 << 8);
        }
    }
    test_case(nullptr);
}

static void test_batch(void)
{
    static const char bat[] = "@echo off\r\necho 1=[%1]\r\necho 2=[%2]\r\necho 3=[%3]\r\n"
                              "echo 4=[%4]\r\necho 5=[%5]\r\necho 6=[%6]\r\n";
    test_write_file("t.bat", bat, sizeof bat - 1);
    char *args[] = { (char *)"t.bat", (char *)"a&b", (char *)"%PATH%", (char *)"x|y",
                     (char *)"\"q\"", (char *)"&echo pwned>marker1.txt",
                     (char *)"\"|echo pwned>marker2.txt", nullptr };

    test_case("the interpreter's command line");
    char comspec[MAX_PATH];
    strcpy(comspec, test_program("rawcmd"));
    env_set("COMSPEC", comspec);
    char *got = output_of("t.bat", args, nullptr);
    char want[1024];
    strcpy(want, comspec);
    strcat(want, " /v:off /s /c \"\"t.bat\" \"a&b\" \"%%cd:~0,0%PATH%%cd:~0,0%\" \"x|y\" "
                 "\"\"\"q\"\"\" \"&echo pwned>marker1.txt\" \"\"\"|echo pwned>marker2.txt\"\"\n");
    CHECK_STR(got, want);
    free(got);

    test_case("a line break in an argument");
    char *broken[] = { (char *)"t.bat", (char *)"a\nb", nullptr };
    errno = 0;
    CHECK_EQ(spawnve("t.bat", broken, nullptr), -1);
    CHECK_EQ(errno, EINVAL);

    // Wine's cmd.exe expands %...% once more inside the text a batch file
    // reads as %2, which Windows does not do, so line 2 is not compared here;
    // the interpreter's line above shows the argument arrives inert.
    test_case("the real command interpreter");
    char cmd[MAX_PATH];
    GetSystemDirectoryA(cmd, sizeof cmd);
    strcat(cmd, "\\cmd.exe");
    env_set("COMSPEC", cmd);
    int status = -1;
    got = output_of("t.bat", args, &status);
    CHECK_EQ(status, 0);
    CHECK(got && contains(got, "1=[\"a&b\"]\r\n"));
    CHECK(got && contains(got, "3=[\"x|y\"]\r\n"));
    CHECK(got && contains(got, "4=[\"\"\"q\"\"\"]\r\n"));
    CHECK(got && contains(got, "5=[\"&echo pwned>marker1.txt\"]\r\n"));
    CHECK(got && contains(got, "6=[\"\"\"|echo pwned>marker2.txt\"]\r\n"));
    CHECK(got && !contains(got, "pwned\r\n"));
    free(got);
    CHECK_EQ(GetFileAttributesA("marker1.txt"), INVALID_FILE_ATTRIBUTES);
    CHECK_EQ(GetFileAttributesA("marker2.txt"), INVALID_FILE_ATTRIBUTES);
    env_set("COMSPEC", nullptr);

    // Without COMSPEC and ComSpec the system's cmd.exe runs, never one that
    // stands in the current directory.
    test_case("a cmd.exe planted in the current directory");
    char saved[MAX_PATH] = "";
    if (getenv("ComSpec"))
        strcpy(saved, getenv("ComSpec"));
    env_set("ComSpec", nullptr);
    CHECK(CopyFileA(test_program("rawcmd"), "cmd.exe", FALSE));
    status = -1;
    got = output_of("t.bat", args, &status);
    CHECK_EQ(status, 0);
    CHECK(got && contains(got, "1=[\"a&b\"]\r\n"));
    free(got);
    DeleteFileA("cmd.exe");
    if (*saved)
        env_set("ComSpec", saved);
    test_case(nullptr);
}

struct StatusCase {
    const char *name;
    const char *args[3];
    int status;
};

static void test_wait_status(void)
{
    static const StatusCase cases[] = {
        { "exit 3", { "3" }, 0x300 },
        { "exit 0", { "0" }, 0 },
        { "exit code 271", { "-r", "271" }, 271 },
        { "exit 300 reads as a signal", { "-r", "300" }, 300 },
        { "exit 600", { "-r", "600" }, 600 << 8 },
        { "access violation", { "-crash" }, 11 },
    };
    for (const StatusCase &c : cases) {
        test_case(c.name);
        char *argv[5] = { (char *)"exitwith" };
        for (int i = 0; i < 3 && c.args[i]; i++)
            argv[i + 1] = (char *)c.args[i];
        pid_t pid = spawnve(test_program("exitwith"), argv, nullptr);
        CHECK(pid > 0);
        if (pid > 0)
            CHECK_EQ(wait_for(pid), c.status);
    }

    static const struct { unsigned long code; int status; } table[] = {
        { 0, 0 }, { 255, 0xFF00 }, { 256, 256 }, { 511, 511 }, { 512, 512 << 8 },
        { 0xC0000005, 11 }, { 0x80000002, 11 }, { 0xC000008C, 11 }, { 0xC00000FD, 11 },
        { 0x80000003, 5 }, { 0x80000004, 5 }, { 0xC000001D, 4 }, { 0xC0000096, 4 },
        { 0xC000008D, 8 }, { 0xC0000094, 8 }, { 0xC0000095, 8 }, { 0xC000013A, 2 },
        { 0xC0000017, 6 }, { 0xFFFFFFFF, 6 },
    };
    static const struct { const char *name; const char *sig; int status; } raised[] = {
        { "SIGTERM's default action", "15", 256 + 15 },
        { "SIGPIPE's default action", "13", 256 + 13 },
    };
    for (const auto &r : raised) {
        test_case(r.name);
        char *argv[] = { (char *)"proctool", (char *)"raise", (char *)r.sig, nullptr };
        pid_t pid = spawnve(test_program("proctool"), argv, nullptr);
        CHECK(pid > 0);
        if (pid > 0) {
            int status = wait_for(pid);
            CHECK_EQ(status, r.status);
            CHECK(WIFSIGNALED(status));
        }
    }

    test_case("the status table");
    for (const auto &t : table)
        CHECK_EQ(wait_status(t.code), t.status);

    test_case("no children");
    errno = 0;
    CHECK_EQ(waitpid(-1, nullptr, 0), -1);
    CHECK_EQ(errno, ECHILD);
    CHECK_EQ(waitpid(12345678, nullptr, WNOHANG), -1);
    CHECK_EQ(errno, ECHILD);
    test_case(nullptr);
}

// Children that read descriptor 0 until the pipe's writer closes it.
static pid_t start_drain(int read_end, int code)
{
    char cmd[32] = "drain ";
    char num[12];
    int i = sizeof num - 1;
    num[i] = 0;
    do
        num[--i] = (char)('0' + code % 10);
    while ((code /= 10));
    strcat(cmd, num + i);
    char *argv[] = { (char *)"minish", (char *)"-c", cmd, nullptr };
    return spawn_with_stdio(test_program("minish"), argv, dup(read_end), 0);
}

static void test_many_children(void)
{
    enum { CHILDREN = 70 };
    test_case("70 live children");
    int fds[2];
    CHECK_EQ(pipe(fds), 0);
    pid_t pids[CHILDREN];
    int started = 0;
    for (int i = 0; i < CHILDREN; i++)
        if ((pids[i] = start_drain(fds[0], i + 1)) > 0)
            started++;
    CHECK_EQ(started, CHILDREN);
    int s;
    DWORD t0 = GetTickCount();
    errno = 0;
    CHECK_EQ(waitpid(-1, &s, WNOHANG), -1);
    CHECK(GetTickCount() - t0 < 1000);
    int handles, reaped;
    void **v = live_child_handles(2, &handles, &reaped);
    CHECK_EQ(handles, CHILDREN + 2);
    CHECK_EQ(reaped, 0);
    free(v);
    close(fds[0]);
    close(fds[1]);
    bool seen[CHILDREN + 1] = {};
    int collected = 0;
    for (int i = 0; i < CHILDREN; i++) {
        int status = -1;
        pid_t pid = wait(&status);
        int code = status >> 8;
        if (pid > 0 && code >= 1 && code <= CHILDREN && !seen[code] && pids[code - 1] == pid) {
            seen[code] = true;
            collected++;
        }
    }
    CHECK_EQ(collected, CHILDREN);
    CHECK_EQ(wait(&s), -1);
    CHECK(child_list == nullptr);

    test_case("a given child while another ends first");
    CHECK_EQ(pipe(fds), 0);
    char *quick[] = { (char *)"exitwith", (char *)"5", nullptr };
    pid_t p1 = spawnve(test_program("exitwith"), quick, nullptr);
    pid_t p2 = start_drain(fds[0], 6);
    for (ChildRecord *r = child_list; r; r = r->next)
        if (r->pid == (unsigned long)p1)
            WaitForSingleObject(r->handle, 30000);
    CHECK_EQ(waitpid(p2, &s, WNOHANG), -1);
    close(fds[0]);
    close(fds[1]);
    CHECK_EQ(waitpid(p2, &s, 0), p2);
    CHECK_EQ(s, 0x600);
    CHECK(child_list && child_list->pid == (unsigned long)p1 && child_list->reaped);
    CHECK_EQ(waitpid(p1, &s, WNOHANG), p1);
    CHECK_EQ(s, 0x500);
    CHECK(child_list == nullptr);

    test_case("children's times");
    struct tms t;
    times(nullptr);
    Sleep(300);
    clock_t elapsed = times(&t);
    CHECK(elapsed >= 25 && elapsed <= 60);
    CHECK(t.tms_cutime >= 0 && t.tms_cstime >= 0);
    FILETIME small = { 2000000, 0 };
    CHECK_EQ(filetime_to_ticks(&small), 20);
    FILETIME huge = { 0, 100000 };
    CHECK_EQ(filetime_to_ticks(&huge), -1);
    test_case(nullptr);
}

static unsigned long exit_code_of(const char *line)
{
    ChildResult r;
    run_child(line, nullptr, nullptr, 0, &r);
    unsigned long code = r.exit_code;
    child_result_free(&r);
    return code;
}

static void test_exec(void)
{
    char line[1024];
    struct Case {
        const char *args;
        unsigned long code;
        int status;
    };
    static const Case cases[] = {
        { " 3", 3, 0x300 },
        { " -crash", 256 + 11, 256 + 11 },
        { " -r 271", 271, 271 },
        { " -r 300", 300, 300 },
    };
    for (const Case &c : cases) {
        test_case(c.args);
        strcpy(line, test_program("proctool"));
        strcat(line, " exec ");
        strcat(line, test_program("exitwith"));
        strcat(line, c.args);
        unsigned long code = exit_code_of(line);
        CHECK_EQ(code, c.code);
        CHECK_EQ(wait_status(code), c.status);
    }
    test_case("the crash reads as signal 11");
    CHECK(WIFSIGNALED(256 + 11) && WTERMSIG(256 + 11) == 11);

    test_case("exec through spawn and waitpid");
    char *argv[] = { (char *)"proctool", (char *)"exec", (char *)test_program("exitwith"),
                     (char *)"-crash", nullptr };
    char path[MAX_PATH];
    strcpy(path, test_program("proctool"));
    argv[2] = (char *)malloc(MAX_PATH);
    strcpy(argv[2], test_program("exitwith"));
    pid_t pid = spawnve(path, argv, nullptr);
    CHECK(pid > 0);
    if (pid > 0)
        CHECK_EQ(wait_for(pid), 256 + 11);
    free(argv[2]);

    test_case("getppid");
    char id[16];
    unsigned long me = GetCurrentProcessId();
    int i = sizeof id - 1;
    id[i] = 0;
    do
        id[--i] = (char)('0' + me % 10);
    while ((me /= 10));
    env_set("ZQV_PARENT", id + i);
    char *pp[] = { (char *)"proctool", (char *)"ppid", nullptr };
    char *got = output_of(path, pp, nullptr);
    CHECK_STR(got, "same\r\n");
    free(got);
    env_set("ZQV_PARENT", nullptr);

    test_case("getpid: the id spawn returned");
    CHECK_EQ(getpid(), (pid_t)GetCurrentProcessId());
    char *pidv[] = { (char *)"proctool", (char *)"pid", nullptr };
    capture_begin("spawn.out");
    pid = spawnve(path, pidv, nullptr);
    capture_end();
    CHECK(pid > 0);
    if (pid > 0)
        CHECK_EQ(wait_for(pid), 0);
    size_t n;
    got = test_read_file("spawn.out", &n);
    CHECK_EQ(got ? atol(got) : -1, pid);
    CHECK(got && n >= 2 && strcmp(got + n - 2, "\r\n") == 0);
    free(got);
    test_case(nullptr);
}

static void make_tool(const char *name, const char *from)
{
    if (from)
        CopyFileA(test_program(from), name, FALSE);
    else
        test_write_file(name, "script\n", 7);
}

static void test_search(void)
{
    CreateDirectoryA("srch", nullptr);
    struct Case {
        const char *name;
        const char *files;    // c, e, k: tool.com, tool.exe, tool.ksh
        bool shell;
        const char *list;
        const char *file;
        const char *want;     // null: not found
    };
    static const Case cases[] = {
        { ".com before .exe", "ce", false, "srch", "tool", "srch/tool.com" },
        { ".exe alone", "e", false, "srch", "tool", "srch/tool.exe" },
        { ".ksh without SHELL", "k", false, "srch", "tool", nullptr },
        { ".ksh with SHELL", "k", true, "srch", "tool", "srch/tool.ksh" },
        { ".exe before .ksh", "ek", true, "srch", "tool", "srch/tool.exe" },
        { "own extension", "ce", false, "srch", "tool.exe", "srch/tool.exe" },
        { "later directory", "c", false, "none;srch/", "tool", "srch/tool.com" },
        { "a path is not searched", "c", false, "none", "srch/tool", "srch/tool.com" },
        { "a path is not searched further", "c", false, "srch", "none/tool", nullptr },
    };
    for (const Case &c : cases) {
        test_case(c.name);
        DeleteFileA("srch/tool.com");
        DeleteFileA("srch/tool.exe");
        DeleteFileA("srch/tool.ksh");
        if (strchr(c.files, 'c'))
            make_tool("srch/tool.com", "showargs");
        if (strchr(c.files, 'e'))
            make_tool("srch/tool.exe", "exitwith");
        if (strchr(c.files, 'k'))
            make_tool("srch/tool.ksh", nullptr);
        env_set("SHELL", c.shell ? test_program("minish") : nullptr);
        char *found = search_program(c.file, c.list);
        CHECK_STR(found, c.want);
        if (!c.want)
            CHECK_EQ(errno, strchr(c.file, '/') ? ENOTDIR : ENOENT);
        free(found);
    }

    test_case("spawnvp runs the script through SHELL");
    DeleteFileA("srch/tool.com");
    DeleteFileA("srch/tool.exe");
    make_tool("srch/tool.ksh", nullptr);
    env_set("SHELL", test_program("minish"));
    char *old_path = getenv("PATH");
    char saved_path[2048];
    strcpy(saved_path, old_path ? old_path : "");
    env_set("PATH", "srch");
    char *argv[] = { (char *)"tool", (char *)"a b", nullptr };
    capture_begin("spawn.out");
    pid_t pid = spawnvp("tool", argv);
    capture_end();
    CHECK(pid > 0);
    if (pid > 0)
        CHECK_EQ(wait_for(pid), 0);
    size_t n;
    char *got = test_read_file("spawn.out", &n);
    CHECK_STR(got, "script srch/tool.ksh\na b\n");
    free(got);
    env_set("PATH", saved_path);
    env_set("SHELL", nullptr);

    // Found in the current directory, the hit is a bare name; Windows must not
    // search again by the vector's first word (which would find tool.exe).
    test_case("spawnvp of a tool in the current directory");
    make_tool("tool.com", "showargs");
    make_tool("tool.exe", "exitwith");
    char *bare[] = { (char *)"tool", (char *)"x", nullptr };
    capture_begin("spawn.out");
    pid = spawnvp("tool", bare);
    capture_end();
    CHECK(pid > 0);
    if (pid > 0)
        CHECK_EQ(wait_for(pid), 0);
    got = test_read_file("spawn.out", &n);
    CHECK_STR(got, "2\n[tool]\n[x]\n");
    free(got);
    DeleteFileA("tool.com");
    DeleteFileA("tool.exe");

    test_case("spawnvp of nothing");
    CHECK_EQ(spawnvp("no-such-tool", argv), -1);
    CHECK_EQ(errno, ENOENT);
    test_case(nullptr);
}

static void test_association_command(void)
{
    test_write_file("doc.txt", "", 0);
    char full[MAX_PATH], shortp[MAX_PATH];
    strcpy(full, full_path("doc.txt"));
    GetShortPathNameA(full, shortp, sizeof shortp);
    char *argv[] = { (char *)"doc.txt", (char *)"A", (char *)"B", nullptr };
    struct Case {
        const char *command;
        const char *want[4];   // pieces joined, "<short>" the short path, "<long>" the long one
    };
    static const Case cases[] = {
        { "app %1", { "app ", "<short>" } },
        { "app %L|%l", { "app ", "<long>", "|", "<long>" } },
        { "app %2 %3 %9.", { "app A B ." } },
        { "app%*", { "app A B" } },
        { "100%% %x end%", { "100% x end%" } },
    };
    for (const Case &c : cases) {
        test_case(c.command);
        char want[1024] = "";
        for (const char *piece : c.want)
            if (piece)
                strcat(want, strcmp(piece, "<short>") == 0 ? shortp : strcmp(piece, "<long>") == 0 ? full : piece);
        char *got = expand_association_command(c.command, "doc.txt", argv);
        CHECK_STR(got, want);
        free(got);
    }
    test_case(nullptr);
}

static char *read_all(FILE *f)
{
    static char buf[512];
    size_t n = 0;
    int c;
    while ((c = getc(f)) != EOF && n < sizeof buf - 1)
        buf[n++] = (char)c;
    buf[n] = 0;
    return buf;
}

static void test_popen(void)
{
    CopyFileA(test_program("minish"), "sh.exe", FALSE);
    char shell[MAX_PATH];
    strcpy(shell, full_path("sh.exe"));
    env_set("SHELL", shell);

    test_case("interpreter from SHELL");
    const char *option = nullptr;
    CHECK_STR(command_interpreter(&option), shell);
    CHECK_STR(option, "-c");

    void *in0 = fd_handle(0), *out1 = fd_handle(1);
    ChildRecord *before;
    test_case("popen r");
    FILE *f = popen("echo hello there", "r");
    CHECK(f != nullptr);
    if (f) {
        CHECK_STR(read_all(f), "hello there\n");
        CHECK_EQ(pclose(f), 0);
    }
    CHECK(fd_handle(0) == in0 && fd_handle(1) == out1);

    test_case("pclose gives the status");
    f = popen("exit 2", "r");
    CHECK(f != nullptr);
    if (f)
        CHECK_EQ(pclose(f), 0x200);

    test_case("popen w");
    f = popen("copy piped.txt", "w");
    CHECK(f != nullptr);
    if (f) {
        fputs("data\nmore\n", f);
        CHECK_EQ(pclose(f), 0);
    }
    size_t n;
    char *got = test_read_file("piped.txt", &n);
    CHECK_STR(got, "data\r\nmore\r\n");
    free(got);
    CHECK(fd_handle(0) == in0 && fd_handle(1) == out1);

    // The caller's end never sits on descriptors 0 to 2, where the child
    // would get it as a standard handle and hold its own pipe open.
    struct ClosedCase {
        const char *name;
        const char *closed;   // the descriptors closed around the call
        const char *mode;
    };
    static const ClosedCase closed_cases[] = {
        { "w with descriptor 0 closed", "0", "w" },
        { "r with descriptor 0 closed", "0", "r" },
        { "r with descriptor 1 closed", "1", "r" },
        { "w with descriptor 1 closed", "1", "w" },
        { "w with descriptors 0 and 1 closed", "01", "w" },
        { "r with descriptors 0 and 1 closed", "01", "r" },
        { "r with descriptor 2 closed", "2", "r" },
    };
    for (const ClosedCase &c : closed_cases) {
        test_case(c.name);
        int saved[3] = { -1, -1, -1 };
        for (const char *d = c.closed; *d; d++)
            saved[*d - '0'] = fcntl(*d - '0', F_DUPFD, 3);
        for (const char *d = c.closed; *d; d++)
            close(*d - '0');
        bool reading = c.mode[0] == 'r';
        f = popen(reading ? "echo round trip" : "copy closed.txt", c.mode);
        CHECK(f != nullptr);
        CHECK(f && fileno(f) > 2);
        for (const char *d = c.closed; *d; d++)
            CHECK(fd_handle(*d - '0') == FD_FREE || (f && fileno(f) == *d - '0'));
        if (f && fileno(f) <= 2) {
            TerminateProcess(child_list->handle, 1);   // it would wait for itself
            pclose(f);
        } else if (f) {
            if (reading)
                CHECK_STR(read_all(f), "round trip\n");
            else
                fputs("round trip\n", f);
            CHECK_EQ(pclose(f), 0);
        }
        for (int fd = 0; fd < 3; fd++)
            if (saved[fd] >= 0) {
                CHECK(fd_handle(fd) == FD_FREE);
                dup2(saved[fd], fd);
                close(saved[fd]);
            }
        std_handles_from_fds();
        if (!reading) {
            got = test_read_file("closed.txt", &n);
            CHECK_STR(got, "round trip\r\n");
            free(got);
            DeleteFileA("closed.txt");
        }
    }

    // With descriptor 0 closed the child has no standard input: the copy
    // popen keeps of descriptor 1 while it starts the child must not become it.
    test_case("r with descriptor 0 closed gives no input");
    {
        int keep0 = fcntl(0, F_DUPFD, 3), keep1 = fcntl(1, F_DUPFD, 3);
        test_write_file("stdout.txt", "secret\n", 7);
        int out = open("stdout.txt", O_RDWR);
        dup2(out, 1);
        close(out);
        close(0);
        f = popen("cat", "r");
        const char *read = f ? read_all(f) : nullptr;
        int status = f ? pclose(f) : -1;
        dup2(keep0, 0);
        dup2(keep1, 1);
        close(keep0);
        close(keep1);
        std_handles_from_fds();
        CHECK_STR(read, "");
        CHECK_EQ(status, 0);
    }

    test_case("pclose waits when the stream cannot be closed");
    before = child_list;
    f = popen("exit 4", "r");
    CHECK(f != nullptr);
    if (f) {
        close(fileno(f));
        CHECK_EQ(pclose(f), -1);
        CHECK(child_list == before);
    }

    test_case("bad mode");
    errno = 0;
    CHECK(popen("echo x", "a") == nullptr);
    CHECK_EQ(errno, EINVAL);

    test_case("a descriptor beyond the pipe table");
    int held[24];
    int nheld = 0;
    for (int fd; nheld < 24 && (fd = open("nul", O_RDONLY)) >= 0;) {
        held[nheld++] = fd;
        if (fd >= 19)
            break;
    }
    before = child_list;
    errno = 0;
    CHECK(popen("exit 0", "r") == nullptr);
    CHECK_EQ(errno, EMFILE);
    CHECK(child_list == before);
    while (nheld)
        close(held[--nheld]);

    test_case("system");
    in0 = fd_handle(0);
    out1 = fd_handle(1);
    CHECK_EQ(system("exit 3"), 0x300);
    CHECK_EQ(system("exit 0"), 0);
    CHECK_EQ(system(nullptr), 1);
    CHECK(fd_handle(0) == in0 && fd_handle(1) == out1);
    env_set("SHELL", "no-such-shell.exe");
    CHECK_EQ(system(nullptr), 0);
    CHECK_EQ(system("exit 3"), -1);

    test_case("without SHELL and COMSPEC");
    env_set("SHELL", nullptr);
    char *comspec = getenv("COMSPEC"), *ComSpec = getenv("ComSpec");
    char c1[MAX_PATH] = "", c2[MAX_PATH] = "";
    if (comspec)
        strcpy(c1, comspec);
    if (ComSpec)
        strcpy(c2, ComSpec);
    env_set("COMSPEC", nullptr);
    env_set("ComSpec", nullptr);
    char want[MAX_PATH];
    GetSystemDirectoryA(want, sizeof want);
    strcat(want, "/cmd.exe");
    CHECK_STR(command_interpreter(&option), want);
    CHECK_STR(option, "/c");
    if (*c1)
        env_set("COMSPEC", c1);
    if (*c2)
        env_set("ComSpec", c2);
    test_case(nullptr);
}

// Run by test_spawn_win95.sh under a Windows 95 version setting.
static void test_win95(void)
{
    test_case("version");
    CHECK(!system_is_nt());

    test_case("a batch file's words go unquoted");
    test_write_file("x.bat", "@echo off\r\n", 11);
    char comspec[MAX_PATH];
    strcpy(comspec, test_program("rawcmd"));
    env_set("COMSPEC", comspec);
    char *args[] = { (char *)"x.bat", (char *)"a b", nullptr };
    char *got = output_of("x.bat", args, nullptr);
    char want[MAX_PATH + 32];
    strcpy(want, comspec);
    strcat(want, " /c x.bat a b\n");
    CHECK_STR(got, want);
    free(got);

    test_case("the default interpreter");
    env_set("SHELL", nullptr);
    env_set("COMSPEC", nullptr);
    env_set("ComSpec", nullptr);
    const char *option;
    GetWindowsDirectoryA(want, MAX_PATH);
    strcat(want, "/command.com");
    CHECK_STR(command_interpreter(&option), want);
    CHECK_STR(option, "/c");
    test_case(nullptr);
}

// One signalled handle among more than the system waits on at once: the
// one found, not a failed wait; nothing signalled times out.
static void test_wait_any_handle(void)
{
    enum { MANY = 130 };
    HANDLE events[MANY];
    for (HANDLE &e : events)
        e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Case {
        int count, signalled;
        unsigned long timeout;
        int want;
    } cases[] = {
        {3, 2, 0, 2},        {MANY, -1, 0, -1},     {MANY, -1, 200, -1},
        {MANY, 0, 1000, 0},  {MANY, 70, 1000, 70},  {MANY, MANY - 1, 0, MANY - 1},
    };
    for (const Case &c : cases) {
        test_case("wait_any_handle over many handles");
        for (HANDLE e : events)
            ResetEvent(e);
        if (c.signalled >= 0)
            SetEvent(events[c.signalled]);
        DWORD start = GetTickCount();
        CHECK_EQ(wait_any_handle((void *const *)events, c.count, c.timeout), c.want);
        if (c.want == -1)
            CHECK(GetTickCount() - start + 20 >= c.timeout);
    }
    for (HANDLE e : events)
        CloseHandle(e);
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "win95") == 0) {
        test_win95();
        return check_summary();
    }
    test_quoting();
    test_vectors();
    test_environment_retry();
    test_batch();
    test_wait_status();
    test_many_children();
    test_wait_any_handle();
    test_exec();
    test_search();
    test_association_command();
    test_popen();
    return check_summary();
}
