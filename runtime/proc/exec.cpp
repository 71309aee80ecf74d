// exec emulated by spawning and waiting, the program search along a search
// path, and the list forms of the spawn family.
#include <stdlib.h>
#include <string.h>
#include <stdarg.h>
#include <stdio.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <process.h>
#include <sys/wait.h>
#include <rt/proc.h>
#include <rt/startup.h>
#include <rt/path.h>

static const char DEFAULT_SEARCH[] = "c:/zqvnt";

int exec_emulation(const char *path, char *const *argv, char *const *envp)
{
    pid_t pid = spawnve(path, argv, envp);
    if (pid < 0)
        return -1;
    // A Ctrl-C while waiting ends this process by SIGINT's default action,
    // so that its parent sees the interrupt.
    signal(SIGINT, SIG_DFL);
    int status = 0;
    for (;;) {
        pid_t got = waitpid(pid, &status, 0);
        if (got == pid)
            break;
        if (got < 0 && errno != EINTR) {
            fprintf(stderr, "wait: errno=%d\n", errno);
            exit(127);
        }
    }
    // A child ended by a signal or an exception ends this process the same
    // way, so that its own parent sees the signal too.
    if (status & 0xFF)
        _exit(256 + (status & 0xFF));
    exit(status >> 8);
}

static bool is_separator(char c) { return is_path_separator(c) || c == ':'; }

static bool has_separator(const char *s)
{
    for (; *s; s++)
        if (is_separator(*s))
            return true;
    return false;
}

static bool has_extension(const char *name)
{
    const char *dot = nullptr;
    for (const char *p = name; *p; p++)
        if (is_separator(*p))
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    return dot != nullptr;
}

// Tries one place: the name with each executable extension (or only the name
// when it has an extension of its own).  A heap copy of the hit, or NULL.
static char *try_place(const char *dir, size_t dir_len, const char *name)
{
    static const char *const extensions[] = { ".com", ".exe", ".ksh", ".bat", ".cmd", "" };
    bool shell = getenv("SHELL") != nullptr;
    bool own_ext = has_extension(name);
    size_t name_len = strlen(name);
    char *candidate = (char *)malloc(dir_len + name_len + 6);
    if (!candidate)
        return nullptr;
    size_t len = 0;
    if (dir_len) {
        memcpy(candidate, dir, dir_len);
        len = dir_len;
        if (!is_separator(dir[dir_len - 1]))
            candidate[len++] = '/';
    }
    memcpy(candidate + len, name, name_len);
    len += name_len;
    for (const char *ext : extensions) {
        if (own_ext && *ext)
            continue;
        if (!shell && strcmp(ext, ".ksh") == 0)
            continue;
        strcpy(candidate + len, ext);
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    free(candidate);
    return nullptr;
}

char *search_program(const char *file, const char *path_list)
{
    if (!file || !*file) {
        errno = ENOENT;
        return nullptr;
    }
    int saved = errno;
    char *hit = try_place("", 0, file);
    if (hit || has_separator(file)) {
        if (hit)
            errno = saved;
        return hit;
    }
    for (const char *p = path_list ? path_list : ""; *p;) {
        const char *end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n && (hit = try_place(p, n, file)) != nullptr) {
            errno = saved;
            return hit;
        }
        p += n + (end != nullptr);
    }
    return nullptr;
}

static const char *environment_search_path(char *const *envp)
{
    for (char *const *e = envp; e && *e; e++)
        if (strncmp(*e, "PATH=", 5) == 0 || strncmp(*e, "Path=", 5) == 0)
            return *e + 5;
    return nullptr;
}

// The search path of an explicit environment: its own entry, else the
// system's default search path, else the fixed default.
static char *search_with_environment(const char *file, char *const *envp)
{
    const char *list = environment_search_path(envp);
    char buffer[1024];
    if (!list && system_path(SP_DEFAULT_PATH, buffer, sizeof buffer) > 0)
        list = buffer;
    return search_program(file, list ? list : DEFAULT_SEARCH);
}

// The search along the process's own PATH (or Path).
static char *search_own_path(const char *file)
{
    const char *list = getenv("PATH");
    if (!list)
        list = getenv("Path");
    return search_program(file, list ? list : DEFAULT_SEARCH);
}

pid_t spawnvp(const char *file, char *const *argv)
{
    char *found = search_own_path(file);
    if (!found)
        return -1;
    pid_t pid = spawnve(found, argv, environ);
    free(found);
    return pid;
}

pid_t spawnvpe(const char *file, char *const *argv, char *const *envp)
{
    char *found = search_with_environment(file, envp);
    if (!found)
        return -1;
    pid_t pid = spawnve(found, argv, envp);
    free(found);
    return pid;
}

int execvpe(const char *file, char *const *argv, char *const *envp)
{
    char *found = search_with_environment(file, envp);
    if (!found)
        return -1;
    exec_emulation(found, argv, envp);
    free(found);
    return -1;
}

int execve(const char *path, char *const *argv, char *const *envp)
{
    return exec_emulation(path, argv, envp);
}

int execv(const char *path, char *const *argv)
{
    return exec_emulation(path, argv, environ);
}

int execvp(const char *file, char *const *argv)
{
    char *found = search_own_path(file);
    if (!found)
        return -1;
    exec_emulation(found, argv, environ);
    free(found);
    return -1;
}

// The list forms collect their arguments into a vector; spawnle's
// environment follows the NULL that ends the list.
static char **collect_arguments(const char *arg0, va_list ap, char ***envp)
{
    va_list count;
    va_copy(count, ap);
    int n = arg0 ? 1 : 0;
    if (arg0)
        while (va_arg(count, const char *))
            n++;
    va_end(count);
    char **v = (char **)malloc((n + 1) * sizeof *v);
    if (!v)
        return nullptr;
    if (arg0) {
        v[0] = (char *)arg0;
        for (int i = 1; i < n; i++)
            v[i] = va_arg(ap, char *);
        va_arg(ap, char *);   // the NULL
    }
    v[n] = nullptr;
    if (envp)
        *envp = va_arg(ap, char **);
    return v;
}

pid_t spawnl(const char *path, const char *arg0, ...)
{
    va_list ap;
    va_start(ap, arg0);
    char **v = collect_arguments(arg0, ap, nullptr);
    va_end(ap);
    if (!v)
        return -1;
    pid_t pid = spawnve(path, v, environ);
    free(v);
    return pid;
}

pid_t spawnle(const char *path, const char *arg0, ...)
{
    va_list ap;
    va_start(ap, arg0);
    char **envp = nullptr;
    char **v = collect_arguments(arg0, ap, &envp);
    va_end(ap);
    if (!v)
        return -1;
    pid_t pid = spawnve(path, v, envp);
    free(v);
    return pid;
}

pid_t spawnlp(const char *file, const char *arg0, ...)
{
    va_list ap;
    va_start(ap, arg0);
    char **v = collect_arguments(arg0, ap, nullptr);
    va_end(ap);
    if (!v)
        return -1;
    pid_t pid = spawnvp(file, v);
    free(v);
    return pid;
}
