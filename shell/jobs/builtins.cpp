// jobs, kill and wait.
#include "../shell.h"
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <rt/message.h>

bool job_is_loose(Job *job);


int jobs_builtin(int argc, char **argv)
{
    int mode = 0;
    int i = 1;
    for (; argv[i] && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        for (const char *p = argv[i] + 1; *p; p++) {
            switch (*p) {
            case 'l': mode |= JP_EACH_PROCESS | JP_LONG; break;
            case 'p': mode |= JP_IDS; break;
            case 'n': job_notices(); return 0;
            default:
                return builtin_usage(MSG_JOBS_USAGE, *p);
            }
        }
    }
    reap_finished();
    if (!argv[i]) {
        for (Job *j = job_list; j && !control_state; j = j->next)
            job_print(j, mode);
        return 0;
    }
    int errors = 0;
    for (; argv[i]; i++) {
        Job *job = job_by_spec(argv[i], 1);
        if (!job || job_is_loose(job)) {
            shell_error(MSG_NO_SUCH_JOB, argv[i]);
            errors++;
            continue;
        }
        job_print(job, mode);
    }
    return errors;
}

static int list_signals(const char *operand)
{
    if (!operand) {
        for (int n = 0; n < TRAP_SIGNALS; n++)
            printf(" %s", signal_name(n));
        putchar('\n');
        return 0;
    }
    int32_t status = parse_decimal(operand);
    if (status > 127)
        status -= 128;
    const char *name = status >= 0 && status < TRAP_SIGNALS ? signal_name(status) : nullptr;
    if (!name) {
        shell_error(MSG_BAD_SIGNAL, operand);
        return 1;
    }
    printf("%s\n", name);
    return 0;
}

static int signal_job(Job *job, const char *operand, int sig)
{
    if (job->flags & JF_MONITOR) {
        if (kill(-(pid_t)job->group, sig) != 0) {
            shell_error(MSG_KILL_FAILED_JOB, operand, job->group);
            return 1;
        }
        return 0;
    }
    int errors = 0;
    for (JobProcess *p = job->first_process; p; p = p->next) {
        if (p->status != PROCESS_ALIVE)
            continue;
        if (kill((pid_t)p->pid, sig) != 0) {
            if (job_is_loose(job))
                shell_error(MSG_KILL_FAILED, operand);
            else
                shell_error(MSG_KILL_FAILED_JOB, operand, (int)p->pid);
            errors++;
        }
    }
    return errors;
}

static int kill_usage(const char *bad)
{
    if (bad)
        shell_error(MSG_BAD_SIGNAL, bad);
    return builtin_usage(MSG_KILL_USAGE, 0);
}

int kill_builtin(int argc, char **argv)
{
    int i = 1;
    int sig = SIGTERM;
    if (argv[i] && strcmp(argv[i], "-l") == 0)
        return list_signals(argv[i + 1]);
    if (argv[i] && strcmp(argv[i], "-s") == 0) {
        if (!argv[i + 1])
            return kill_usage(nullptr);
        sig = trap_number(argv[i + 1]);
        if (sig < 0 || sig >= TRAP_SIGNALS)
            return kill_usage(argv[i + 1]);
        i += 2;
    } else if (argv[i] && argv[i][0] == '-' && argv[i][1]) {
        if (strcmp(argv[i], "--") != 0) {
            sig = trap_number(argv[i] + 1);
            if (sig < 0 || sig >= TRAP_SIGNALS)
                return kill_usage(argv[i]);
        }
        i++;
    }
    if (!argv[i])
        return kill_usage(nullptr);
    int errors = 0;
    for (; argv[i]; i++) {
        Job *job = job_by_spec(argv[i], 0);
        if (!job) {
            shell_error(MSG_NOT_A_JOB, argv[i]);
            errors++;
            continue;
        }
        errors += signal_job(job, argv[i], sig);
    }
    return errors;
}

// A process id of no job: children are reaped until it is among them.
static int wait_loose(long pid)
{
    for (;;) {
        int status;
        long r = waitpid(-1, &status, 0);
        if (r < 0)
            return JOB_STATUS_UNKNOWN;
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

int wait_builtin(int argc, char **argv)
{
    int i = 1;
    if (argv[i] && argv[i][0] == '-' && argv[i][1]) {
        if (strcmp(argv[i], "--") != 0)
            return builtin_usage(MSG_WAIT_USAGE, argv[i][1] == '?' ? 0 : argv[i][1]);
        i++;
    }
    if (!argv[i]) {
        while (reap_child(0) > 0) {
        }
        job_notices();
        return 0;
    }
    int status = 0;
    for (; argv[i]; i++) {
        Job *job = job_by_spec(argv[i], 0);
        if (!job) {
            shell_error(MSG_NO_SUCH_JOB, argv[i]);
            status = JOB_STATUS_UNKNOWN;
            continue;
        }
        if (job_is_loose(job)) {
            status = wait_loose(job->first_process->pid);
            continue;
        }
        job_wait(job);
        status = job->status;
        job->changes = 0;
    }
    for (Job *j = job_list, *next; j; j = next) {
        next = j->next;
        if (j->state == JOB_DONE)
            j_freejob(j);
    }
    return status;
}
