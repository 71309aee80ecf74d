// su's run: options, the logon, the window-object grant, the hive, the
// environment, the child and the wait.
#include <locale.h>
#include <process.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <sys/wait.h>
#include <rt/fd.h>
#include <rt/message.h>
#include <rt/path.h>
#include <rt/proc.h>
#include <rt/startup.h>
#include <rt/report.h>
#include "su.h"

enum {
    NOT_FOUND = 127,
    NOT_RUNNABLE = 126,
    // waitpid's errno for an interrupted wait, and for no such child.
    WAIT_INTERRUPTED = -9,
    WAIT_NO_CHILD = -6,
    SIGNAL_STATUS_BASE = 128,
};

static int usage(void)
{
    fputs(message_text("0##Usage: su [-] [-l] [[domain\\]user [argument ...]]\n"), stderr);
    return 2;
}

void system_call_failed(const char *call)
{
    error_report("0##!Internal error: Unexpected failure of system call \"%s\"", call);
}

// The shell and its arguments: "-L" first in the login form.
static char **command_vector(SuRun *run, int argc, char **argv, int first)
{
    char *shell = system_path_alloc(SP_SHELL);
    if (shell && !*shell) {
        free(shell);
        shell = strdup("/bin/sh");
    }
    char **v = (char **)malloc((argc - first + 3) * sizeof *v);
    if (!shell || !v) {
        error_report("0##Insufficient memory");
        exit(1);
    }
    int n = 0;
    v[n++] = shell;
    if (run->login)
        v[n++] = (char *)"-L";
    for (int i = first; i < argc; i++)
        v[n++] = argv[i];
    v[n] = nullptr;
    return v;
}

static void print_vector(const char *title, const char *row, char **v)
{
    printf("%s", title);
    for (int i = 0; v[i]; i++)
        printf(row, i, v[i]);
    fflush(stdout);
}

static pid_t start_child(SuRun *run, char **argv, char **envp)
{
    fflush(stdout);
    set_spawn_token(run->token);
    signal(SIGINT, SIG_IGN);
    pid_t pid = spawnve(argv[0], argv, envp ? envp : environ);
    if (pid < 0) {
        int e = errno;
        if (e == ERROR_PRIVILEGE_NOT_HELD) {
            privilege_missing("SeIncreaseQuotaPrivilege");
            privilege_missing("SeAssignPrimaryTokenPrivilege");
        } else {
            error_report("196##!%s: not executable", argv[0]);
        }
        errno = e;
    }
    return pid;
}

// The child's status as su's: its exit status, or 128 plus the signal
// that ended it, as shells report it.
static int wait_child(pid_t child)
{
    for (;;) {
        int status;
        pid_t r = waitpid(child, &status, 0);
        if (r == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : SIGNAL_STATUS_BASE + WTERMSIG(status);
        if (r >= 0) {
            fprintf(stderr, "Unknown child terminated: %d\n", (int)r);
            continue;
        }
        if (errno == WAIT_INTERRUPTED)
            continue;
        error_report("0##!wait for child failed");
        // A child that is gone cannot be waited for again.
        if (errno == WAIT_NO_CHILD || errno == ECHILD)
            return 1;
    }
}

static void finish(SuRun *run)
{
    revoke_window_access(run);
    unload_user_hive(run);
    if (run->token) {
        set_spawn_token((void *)-1);
        CloseHandle(run->token);
    }
    free(run->logon_sid);
    free(run->name);
    free(run->domain);
}

static int run_as_user(SuRun *run, char **argv)
{
    if (!su_logon(run))
        return 1;
    int status = 1;
    if (grant_window_access(run)) {
        if (!run->skip_hive)
            load_user_hive(run);
        char **envp = run->login ? login_environment(run) : nullptr;
        if (run->debug) {
            print_vector("Arg vector:\n", "argv[%d]: %s\n", argv);
            if (envp)
                print_vector("Env vector:\n", "arge[%d]: %s\n", envp);
        }
        pid_t child = start_child(run, argv, envp);
        if (child < 0)
            status = errno == ERROR_FILE_NOT_FOUND || errno == ERROR_PATH_NOT_FOUND ? NOT_FOUND : NOT_RUNNABLE;
        else
            status = wait_child(child);
    }
    finish(run);
    return status;
}

int su_main(int argc, char **argv)
{
    program_name = "su";
    setlocale(LC_ALL, "");
    SuRun run;
    memset(&run, 0, sizeof run);
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "-lD")) != -1) {
        switch (c) {
        case '-': run.login = true; break;
        case 'l': run.skip_hive = true; break;
        case 'D': run.debug = true; break;
        default: return usage();
        }
    }
    run.user = optind < argc ? argv[optind++] : "Administrator";
    char **command = command_vector(&run, argc, argv, optind);
    return run_as_user(&run, command);
}
