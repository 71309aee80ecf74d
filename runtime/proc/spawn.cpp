// spawnve: the one way the system starts a program.  The child gets an exact
// argument vector through its ArgBlock, a quoted command line for programs
// outside the system, descriptors 0 to 2 as its standard handles and every
// other inheritable handle; it is recorded on child_list for waitpid.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <process.h>
#include <rt/proc.h>
#include <rt/argblock.h>
#include <rt/fd.h>
#include <rt/startup.h>
#include <rt/win32.h>
#include <rt/users.h>
#include <rt/fork.h>
#include "proc_impl.h"
#include <windows.h>

ChildRecord *child_list;
int spawn_window_program;
int spawn_new_console;

static HANDLE spawn_token = INVALID_HANDLE_VALUE;
static DWORD creation_flags;
static int no_quoting;

enum Kind { KIND_COM = 0, KIND_EXE = 1, KIND_KSH = 2, KIND_BAT = 3, KIND_CMD = 4, KIND_OTHER = -1 };

static int __stdcall real_create_process(const char *application, char *line, void *process_security,
                                         void *thread_security, int inherit, unsigned long flags,
                                         void *environment, const char *directory, void *startup,
                                         void *information)
{
    return CreateProcessA(application, line, (SECURITY_ATTRIBUTES *)process_security,
                          (SECURITY_ATTRIBUTES *)thread_security, inherit, flags, environment,
                          directory, (STARTUPINFOA *)startup, (PROCESS_INFORMATION *)information);
}

// advapi32 is bound when a token is first used: imported, it would be loaded
// by every program that can spawn, the shell among them, and would take the
// address its heap wants (see docs/platform.md).
static DllEntry advapi_entries[] = {
    { "CreateProcessAsUserA", nullptr },
    { nullptr, nullptr },
};

static int __stdcall real_create_process_as_user(void *token, const char *application, char *line,
                                                 void *process_security, void *thread_security,
                                                 int inherit, unsigned long flags, void *environment,
                                                 const char *directory, void *startup,
                                                 void *information)
{
    if (!load_dll_entries("advapi32.dll", advapi_entries)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    auto fn = (decltype(&CreateProcessAsUserA))advapi_entries[0].address;
    return fn(token, application, line, (SECURITY_ATTRIBUTES *)process_security,
              (SECURITY_ATTRIBUTES *)thread_security, inherit, flags, environment, directory,
              (STARTUPINFOA *)startup, (PROCESS_INFORMATION *)information);
}

constexpr SpawnCalls real_spawn_calls = { real_create_process, real_create_process_as_user };
SpawnCalls spawn_calls = real_spawn_calls;

// The parent's children are not a forked child's: the records go, the
// handles in them are the parent's and are left alone.  So is a logon
// token set for spawning.
static void spawn_fork_reset(void)
{
    while (ChildRecord *r = child_list) {
        child_list = r->next;
        free(r);
    }
    spawn_token = INVALID_HANDLE_VALUE;
}

void set_spawn_token(void *token)
{
    spawn_token = token;
    fork_child_reset_add(spawn_fork_reset);
}
void spawn_new_group(void) { creation_flags = CREATE_NEW_PROCESS_GROUP; }
void spawn_same_group(void) { creation_flags = 0; }

int executable_kind(const char *path)
{
    static const char *const extensions[] = { ".com", ".exe", ".ksh", ".bat", ".cmd" };
    size_t n = strlen(path);
    if (n < 5)
        return KIND_OTHER;
    for (int k = 0; k < 5; k++)
        if (same_nocase(path + n - 4, extensions[k]))
            return k;
    return KIND_OTHER;
}

char **prepend_interpreter(const char *interpreter, const char *option, char *const *argv)
{
    int n = 0;
    while (argv && argv[n])
        n++;
    char **v = (char **)malloc((n + 3) * sizeof *v);
    if (!v)
        return nullptr;
    v[0] = (char *)interpreter;
    v[1] = (char *)option;
    for (int i = 0; i < n; i++)
        v[i + 2] = argv[i];
    v[n + 2] = nullptr;
    return v;
}

// Arguments are read back by the usual rules of Windows programs: double
// quotes group, \" is a quote, and backslashes count as escapes only right
// before a quote.  Those backslashes are therefore doubled, including the ones
// before the closing quote, so that "c:\my dir\" keeps its last backslash.
size_t quote_argument(char *dst, const char *arg)
{
    size_t n = strlen(arg);
    if (no_quoting) {
        if (dst)
            memcpy(dst, arg, n);
        return n;
    }
    bool enclose = n == 0 || strchr(arg, ' ') || strchr(arg, '\t');
    size_t len = 0;
    auto put = [&](char c) {
        if (dst)
            dst[len] = c;
        len++;
    };
    if (enclose)
        put('"');
    size_t backslashes = 0;
    for (const char *p = arg; *p; p++) {
        if (*p == '\\') {
            backslashes++;
        } else {
            if (*p == '"') {
                for (size_t i = 0; i < backslashes; i++)
                    put('\\');
                put('\\');
            }
            backslashes = 0;
        }
        put(*p);
    }
    if (enclose) {
        for (size_t i = 0; i < backslashes; i++)
            put('\\');
        put('"');
    }
    return len;
}

// Behind "cmd /s /c" every word of a batch file's line is quoted, which keeps
// & | < > ^ ( ) inert; a quote inside is doubled, which keeps the quoting in
// step.  The percent sign is expanded even inside quotes: each one is followed
// by "%cd:~0,0%", an expansion to nothing, so that no two percent signs of the
// argument can enclose a variable's name.  Delayed expansion (!) is switched
// off on the interpreter's command line.
static const char PERCENT_GUARD[] = "%cd:~0,0%";

size_t quote_batch_argument(char *dst, const char *arg)
{
    size_t len = 0;
    auto put = [&](const char *s, size_t n) {
        if (dst)
            memcpy(dst + len, s, n);
        len += n;
    };
    put("\"", 1);
    for (const char *p = arg; *p; p++) {
        if (*p == '"')
            put("\"\"", 2);
        else if (*p == '%') {
            put("%", 1);
            put(PERCENT_GUARD, sizeof PERCENT_GUARD - 1);
        } else
            put(p, 1);
    }
    put("\"", 1);
    return len;
}

static const char BATCH_SWITCHES[] = " /v:off /s /c \"";

// A buffer for a command line of total bytes with its NUL; NULL with errno
// E2BIG beyond the system's limit.
static char *line_buffer(size_t total)
{
    if (total > COMMAND_LINE_MAX + 1) {
        errno = E2BIG;
        return nullptr;
    }
    return (char *)malloc(total + 1);
}

// "/" becomes "\\" in the program's own word, up to the first blank.
static void backslash_first_word(char *p, const char *end)
{
    for (; p < end && *p != ' '; p++)
        if (*p == '/')
            *p = '\\';
}

// The command line of an ordinary program: every argument quoted, separated
// by blanks, "/" made "\\" in the program's own word.  NULL with errno when
// it does not fit the system's limit or memory runs out.
static char *program_command_line(char *const *argv)
{
    size_t total = 0;
    int n = 0;
    for (; argv[n]; n++)
        total += quote_argument(nullptr, argv[n]) + 1;
    char *line = line_buffer(total);
    if (!line)
        return nullptr;
    size_t len = 0;
    for (int i = 0; i < n; i++) {
        if (i)
            line[len++] = ' ';
        len += quote_argument(line + len, argv[i]);
    }
    line[len] = 0;
    backslash_first_word(line, line + len);
    return line;
}

// The command interpreter's line for a batch file: the interpreter, the
// switches, then one quoted string of the batch file's path and its
// arguments.  A line break in an argument would end the command early and is
// refused.
static char *batch_command_line(const char *interpreter, const char *batch, char *const *argv)
{
    size_t total = quote_argument(nullptr, interpreter) + sizeof BATCH_SWITCHES + 1;
    total += quote_batch_argument(nullptr, batch);
    for (int i = 1; argv[0] && argv[i]; i++) {
        if (strchr(argv[i], '\n') || strchr(argv[i], '\r')) {
            errno = EINVAL;
            return nullptr;
        }
        total += quote_batch_argument(nullptr, argv[i]) + 1;
    }
    char *line = line_buffer(total);
    if (!line)
        return nullptr;
    size_t len = quote_argument(line, interpreter);
    backslash_first_word(line, line + len);
    memcpy(line + len, BATCH_SWITCHES, sizeof BATCH_SWITCHES - 1);
    len += sizeof BATCH_SWITCHES - 1;
    len += quote_batch_argument(line + len, batch);
    for (int i = 1; argv[0] && argv[i]; i++) {
        line[len++] = ' ';
        len += quote_batch_argument(line + len, argv[i]);
    }
    line[len++] = '"';
    line[len] = 0;
    return line;
}

static char *copy_backslashed(const char *path)
{
    size_t n = strlen(path);
    char *p = (char *)malloc(n + 1);
    if (!p)
        return nullptr;
    for (size_t i = 0; i <= n; i++)
        p[i] = path[i] == '/' ? '\\' : path[i];
    return p;
}

// The command interpreter's own directory (the Windows directory for
// command.com, the system directory for cmd.exe) joined to its name: a bare
// name would be searched for in the program's and the current directory
// first, where a planted copy could stand.
static const char *default_interpreter(bool w95)
{
    static char path[MAX_PATH + 16];
    const char *name = w95 ? "command.com" : "cmd.exe";
    UINT n = w95 ? GetWindowsDirectoryA(path, MAX_PATH) : GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return name;
    path[n] = '\\';
    strcpy(path + n + 1, name);
    return path;
}

static const char *batch_interpreter(void)
{
    const char *i = getenv("COMSPEC");
    if (!i && !system_is_nt())
        return default_interpreter(true);
    if (!i)
        i = getenv("ComSpec");
    return i ? i : default_interpreter(false);
}

// The child's standard handles: inheritable duplicates of descriptors 0 to
// 2 (a descriptor opened by open holds a handle the child could not use),
// the placeholder for an absent one, or in the hidden window style a handle
// on the null device for a descriptor without one.  Closed by release_std_handles after the creation.
struct StdHandles {
    HANDLE h[3];
    bool own[3];
};

static void prepare_std_handles(StdHandles *s, bool null_for_absent)
{
    HANDLE self = GetCurrentProcess();
    for (int fd = 0; fd < 3; fd++) {
        HANDLE h = fd_handle(fd);
        s->h[fd] = nullptr;
        s->own[fd] = false;
        if (h == FD_FREE || h == FD_ABSENT) {
            // The placeholder is passed as it is: the child's start-up then
            // makes the descriptor absent too, where a null handle would
            // leave it free for the child's first open.
            s->h[fd] = h == FD_ABSENT ? INVALID_HANDLE_VALUE : nullptr;
            if (null_for_absent) {
                SECURITY_ATTRIBUTES sa = { sizeof sa, nullptr, TRUE };
                HANDLE n = CreateFileA("nul", fd == 0 ? GENERIC_READ : GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                       0, nullptr);
                if (n != INVALID_HANDLE_VALUE) {
                    s->h[fd] = n;
                    s->own[fd] = true;
                }
            }
            continue;
        }
        HANDLE copy;
        if (DuplicateHandle(self, h, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
            s->h[fd] = copy;
            s->own[fd] = true;
        } else {
            s->h[fd] = h;   // a console handle of an old system: passed as it is
        }
    }
}

static void release_std_handles(StdHandles *s)
{
    for (int fd = 0; fd < 3; fd++)
        if (s->own[fd])
            CloseHandle(s->h[fd]);
}

static pid_t spawn_kind(const char *path, char *const *argv, char *const *envp, int kind);

pid_t spawnve(const char *path, char *const *argv, char *const *envp)
{
    if (!path || !argv) {
        errno = EINVAL;
        return -1;
    }
    return spawn_kind(path, argv, envp, executable_kind(path));
}

static pid_t spawn_kind(const char *path, char *const *argv, char *const *envp, int kind)
{
    no_quoting = (same_nocase(path_base_name(path), "command.com") ||
                  same_nocase(path_base_name(path), "4nt.exe")) &&
                 argv[0] && argv[1] && same_nocase(argv[1], "/c");

    const char *program = path;
    char **vector = nullptr;
    char *batch = nullptr;   // the batch file's own path, for the interpreter's line
    if (kind == KIND_KSH) {
        const char *shell = getenv("SHELL");
        if (!shell) {
            errno = EACCES;
            return -1;
        }
        program = shell;
        vector = prepend_interpreter(shell, "--", argv);
        if (!vector)
            return -1;
        // The script is the file found, not the name it was asked for by.
        if (argv[0])
            vector[2] = (char *)path;
    } else if (kind == KIND_BAT || kind == KIND_CMD) {
        program = batch_interpreter();
        if (!system_is_nt())
            no_quoting = 1;
        const char *b = path_base_name(program);
        bool own_form = !no_quoting && !same_nocase(b, "4nt.exe") && !same_nocase(b, "command.com");
        if (own_form && !(batch = copy_backslashed(path)))
            return -1;
        vector = prepend_interpreter(program, "/c", argv);
        if (!vector) {
            free(batch);
            return -1;
        }
        if (batch && argv[0])
            vector[2] = batch;
    }
    char *const *args = vector ? vector : argv;

    pid_t result = -1;
    char *program_path = nullptr, *line = nullptr, *env = nullptr;
    ArgBlockMapping m = {};
    ChildRecord *record = nullptr;
    DWORD error = 0;
    StdHandles std;
    STARTUPINFOA si;
    DWORD flags = creation_flags | CREATE_SUSPENDED;
    int argc = 0;
    BOOL ok;
    PROCESS_INFORMATION pi;

    if (!(program_path = copy_backslashed(program)))
        goto done;
    if (!(record = (ChildRecord *)malloc(sizeof *record)))
        goto done;
    line = batch ? batch_command_line(program, batch, argv) : program_command_line(args);
    if (!line)
        goto done;
    while (args[argc])
        argc++;
    // The block is sized by the raw strings it holds.
    if (argblock_create(argc, args, 0, &m) != 0)
        goto done;
    if (!(env = build_environment((char **)envp, m.handle)))
        goto done;

    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    if (spawn_window_program && spawn_new_console) {
        flags |= CREATE_NEW_CONSOLE;
        std.own[0] = std.own[1] = std.own[2] = false;
    } else {
        std_handles_from_fds();
        prepare_std_handles(&std, spawn_window_program != 0);
        si.dwFlags = STARTF_USESTDHANDLES;
        if (spawn_window_program) {
            si.dwFlags |= STARTF_USESHOWWINDOW;
            si.wShowWindow = SW_HIDE;
        }
        si.hStdInput = std.h[0];
        si.hStdOutput = std.h[1];
        si.hStdError = std.h[2];
    }

    {
        // The file asked for is named to CreateProcess, so that the vector's
        // first word cannot make Windows search for another program.  Only an
        // interpreter named without a directory ("cmd.exe") is left to the
        // system's search of the command line's first word, which is its own.
        const char *application =
            program != path && path_base_name(program_path) == program_path ? nullptr : program_path;
        for (int attempt = 0;; attempt++) {
            PROCESS_INFORMATION *out = (PROCESS_INFORMATION *)m.view;
            if (spawn_token != INVALID_HANDLE_VALUE)
                ok = spawn_calls.create_process_as_user(spawn_token, application, line, nullptr,
                                                        nullptr, TRUE, flags, env, nullptr, &si, out);
            else
                ok = spawn_calls.create_process(application, line, nullptr, nullptr, TRUE, flags,
                                                env, nullptr, &si, out);
            error = ok ? 0 : GetLastError();
            // Systems that refuse a block whose entries fill an exact multiple
            // of 2048 bytes report 234 (more data); 10 (bad environment) is
            // taken for the same refusal.
            bool refused_size = error == ERROR_MORE_DATA || error == ERROR_BAD_ENVIRONMENT;
            if (ok || attempt || !refused_size || environment_block_length(env) % 2048 != 0)
                break;
            environment_block_add_bug(env);
        }
    }
    release_std_handles(&std);
    if (!ok) {
        errno_from_code(error);
        goto done;
    }
    // The child was created suspended: its block already holds its id.
    memcpy(&pi, m.view, sizeof pi);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    record->pid = pi.dwProcessId;
    record->handle = pi.hProcess;
    record->reaped = 0;
    record->exit_code = 0;
    record->next = child_list;
    child_list = record;
    fork_child_reset_add(spawn_fork_reset);
    record = nullptr;
    result = (pid_t)pi.dwProcessId;

done:
    {
        int saved = errno;
        argblock_release(&m);
        free(env);
        free(line);
        free(program_path);
        free(vector);
        free(batch);
        free(record);
        errno = saved;
    }
    if (result < 0 && kind == KIND_OTHER &&
        (error == ERROR_BAD_FORMAT || error == ERROR_BAD_EXE_FORMAT))
        return spawn_kind(path, argv, envp, KIND_KSH);
    return result;
}

pid_t spawnv(const char *path, char *const *argv)
{
    return spawnve(path, argv, environ);
}
