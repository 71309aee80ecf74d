// popen, pclose and system: a command line run by the interpreter that the
// environment names (SHELL with "-c", else the Windows command interpreter
// with "/c").
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <process.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <rt/proc.h>
#include <rt/fd.h>
#include <rt/startup.h>
#include <rt/users.h>
#include "proc_impl.h"
#include <windows.h>

// The interpreter's path is kept whole on the heap: a value cut to a buffer
// would name another program.
static char *interpreter_path;
static const char *interpreter_option = "/c";

enum { PIPE_TABLE_SIZE = 20 };
static pid_t pipe_table[PIPE_TABLE_SIZE];

static bool set_interpreter(const char *s, size_t n)
{
    char *p = (char *)malloc(n + 1);
    if (!p)
        return false;
    memcpy(p, s, n);
    p[n] = 0;
    free(interpreter_path);
    interpreter_path = p;
    return true;
}

const char *command_interpreter(const char **option)
{
    const char *v = getenv("SHELL");
    if (!v)
        v = getenv("COMSPEC");
    if (!v)
        v = getenv("ComSpec");
    bool ok;
    if (v) {
        ok = set_interpreter(v, strlen(v));
    } else {
        char dir[MAX_PATH + 16];
        bool w95 = !system_is_nt();
        UINT n = w95 ? GetWindowsDirectoryA(dir, MAX_PATH) : GetSystemDirectoryA(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            n = 0;
        strcpy(dir + n, w95 ? "/command.com" : "/cmd.exe");
        ok = set_interpreter(dir, strlen(dir));
    }
    if (!ok && !interpreter_path)
        set_interpreter("cmd.exe", 7);
    const char *base = path_base_name(interpreter_path ? interpreter_path : "cmd.exe");
    interpreter_option = same_nocase(base, "sh") || same_nocase(base, "sh.exe") ||
                                 same_nocase(base, "rsh") || same_nocase(base, "rsh.exe")
                             ? "-c"
                             : "/c";
    if (option)
        *option = interpreter_option;
    return interpreter_path ? interpreter_path : "cmd.exe";
}

void interpreter_defaults(const char **interpreter, const char **option)
{
    const char *opt;
    const char *path = command_interpreter(&opt);
    if (interpreter && !*interpreter)
        *interpreter = path;
    if (option && !*option)
        *option = opt;
}

// The child's end of a pipe goes to exactly descriptor std_fd for the
// creation, whether std_fd is open or closed; afterwards std_fd is what it
// was before.  The saved copy is kept above 2: on a closed standard
// descriptor it would be passed to the child.
pid_t spawn_with_stdio(const char *path, char *const *argv, int child_end, int std_fd)
{
    int saved = -1;
    if (fd_handle(std_fd) != FD_FREE && child_end != std_fd &&
        (saved = fcntl(std_fd, F_DUPFD, 3)) < 0) {
        close(child_end);
        return -1;
    }
    if (dup2(child_end, std_fd) < 0) {
        int err = errno;
        if (saved >= 0)
            close(saved);
        if (child_end != std_fd)
            close(child_end);
        errno = err;
        return -1;
    }
    if (child_end != std_fd)
        close(child_end);
    int saved_console = spawn_new_console;
    spawn_new_console = 0;
    pid_t pid = spawnve(path, argv, environ);
    int err = errno;
    spawn_new_console = saved_console;
    if (saved >= 0) {
        dup2(saved, std_fd);
        close(saved);
    } else {
        close(std_fd);
    }
    errno = err;
    return pid;
}

// The caller's end of the pipe is kept off descriptors 0 to 2: there it
// would be a standard handle of this child, which would then hold its own
// pipe open, and of every later child.  The handle is moved, not duplicated,
// so that it stays non-inheritable.
static int move_above_std(int fd)
{
    int to = 3;
    while (fd_handle(to) != FD_FREE)
        to++;
    if (fd_install(to, fd_handle(fd)) < 0)
        return -1;
    fd_release(fd);
    return to;
}

FILE *popen_argv(const char *mode, const char *path, char *const *argv)
{
    if (!mode || (mode[0] != 'r' && mode[0] != 'w')) {
        errno = EINVAL;
        return nullptr;
    }
    bool reading = mode[0] == 'r';
    int std_fd = reading ? 1 : 0;
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    int mine = reading ? fds[0] : fds[1], theirs = reading ? fds[1] : fds[0];
    if (mine <= 2 && (mine = move_above_std(mine)) < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (mine >= PIPE_TABLE_SIZE) {
        close(mine);
        close(theirs);
        errno = EMFILE;
        return nullptr;
    }
    pid_t pid = spawn_with_stdio(path, argv, theirs, std_fd);
    if (pid < 0) {
        int err = errno;
        close(mine);
        errno = err;
        return nullptr;
    }
    pipe_table[mine] = pid;
    FILE *f = fdopen(mine, mode);
    if (!f) {
        int err = errno;
        close(mine);
        waitpid(pid, nullptr, 0);
        pipe_table[mine] = 0;
        errno = err;
    }
    return f;
}

FILE *popen_shell(const char *command, const char *mode, const char *interpreter,
                  const char *option)
{
    interpreter_defaults(&interpreter, &option);
    char *argv[] = { (char *)interpreter, (char *)option, (char *)command, nullptr };
    return popen_argv(mode, interpreter, argv);
}

extern "C" FILE *popen(const char *command, const char *mode)
{
    return popen_shell(command, mode, nullptr, nullptr);
}

// The child is waited for even when the stream does not close cleanly.
extern "C" int pclose(FILE *f)
{
    int fd = f ? fileno(f) : -1;
    if (fd < 0)
        return -1;
    int closed = fclose(f);
    if (fd >= PIPE_TABLE_SIZE || pipe_table[fd] <= 0) {
        errno = ECHILD;
        return -1;
    }
    pid_t pid = pipe_table[fd];
    pipe_table[fd] = 0;
    int status;
    if (waitpid(pid, &status, 0) != pid || closed != 0)
        return -1;
    return status;
}

int system_shell(const char *command, const char *interpreter, const char *option)
{
    const char *default_option;
    const char *default_path = command_interpreter(&default_option);
    char *argv[4];
    int n = 0;
    argv[n++] = (char *)(interpreter ? interpreter : default_path);
    const char *opt = option ? option : default_option;
    if (*opt)
        argv[n++] = (char *)opt;
    if (command)
        argv[n++] = (char *)command;
    argv[n] = nullptr;
    int saved_console = spawn_new_console;
    spawn_new_console = 5;
    pid_t pid = spawnve(argv[0], argv, environ);
    spawn_new_console = saved_console;
    if (pid < 0)
        return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

extern "C" int system(const char *command)
{
    if (command)
        return system_shell(command, nullptr, nullptr);
    const char *path = command_interpreter(nullptr);
    struct stat st;
    return stat(path, &st) == 0 ? 1 : 0;
}
