// Collecting ended children: their statuses, $?, the jobs they complete,
// waiting for a job and closing a newly built one.
#include "../shell.h"
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/wait.h>
#include <rt/signal.h>

extern int job_defer_level;
void jobs_block(bool block);

static int last_reaped_status;
static bool blocking_wait;

static void close_coprocess(void)
{
    for (int &fd : coproc_fds) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

static bool find_process(long pid, Job **job, JobProcess **process)
{
    for (Job *j = job_list; j; j = j->next)
        for (JobProcess *p = j->first_process; p; p = p->next)
            if (p->pid == pid && p->status == PROCESS_ALIVE) {
                *job = j;
                *process = p;
                return true;
            }
    return false;
}

static bool job_has_live_process(Job *job)
{
    for (JobProcess *p = job->first_process; p; p = p->next)
        if (p->status == PROCESS_ALIVE)
            return true;
    return false;
}

// How long an interactive shell waits for its own delivery of the Ctrl-C
// that ended a foreground child.  The console runs each process's handler
// on a thread of its own, in no set order: one that came only after the
// next prompt would be taken for a new interrupt and drop the line typed
// there.
enum { LATE_INTERRUPT_WAIT_MS = 250 };

static void await_own_interrupt(Job *job)
{
    console_interrupt_wait(job->interrupts_at_start, LATE_INTERRUPT_WAIT_MS);
}

static void record_status(Job *job, JobProcess *p, int status)
{
    p->status = status;
    if (WIFEXITED(status)) {
        last_reaped_status = WEXITSTATUS(status);
        // A shell or other program that took the Ctrl-C itself ends with
        // 128 + 2 instead of dying of it; a plain "exit 130" costs the wait.
        if (interactive_top && last_reaped_status == 128 + SIGINT && !(job->flags & EX_BACKGROUND))
            await_own_interrupt(job);
    } else {
        int sig = WTERMSIG(status);
        last_reaped_status = 128 + sig;
        bool keyboard = sig == SIGINT && blocking_wait;
        bool early_pipe = sig == SIGPIPE && p->next;
        if (!keyboard && !early_pipe)
            job->changes++;
        if (interactive_top && sig == SIGINT && !(job->flags & EX_BACKGROUND))
            await_own_interrupt(job);
        if (interactive_top && (sig == SIGINT || sig == SIGQUIT)
            && !(job->flags & EX_BACKGROUND) && (job->flags & JF_MONITOR))
            trap_signal_handler(sig);
    }
    if (!p->next)
        job->status = last_reaped_status;
}

long reap_child(int no_hang)
{
    int status = 0;
    long pid = waitpid(-1, &status, no_hang ? WNOHANG : 0);
    if (pid <= 0)
        return pid;
    Job *job;
    JobProcess *p;
    if (!find_process(pid, &job, &p)) {
        shell_warning(MSG_UNKNOWN_PROCESS, (int)pid);
        return pid;
    }
    record_status(job, p, status);
    if (!job_has_live_process(job) && !(job->flags & JF_BUILDING)) {
        job->state = JOB_DONE;
        if (job->flags & EX_BACKGROUND) {
            if (interactive_top)
                job->changes++;
            // notify's trap hangs on signal 18: the end of a background
            // job is what raises it.
            trap_signal_handler(SIGNAL_CHILD);
        }
        if (job->flags & EX_COPROCESS)
            close_coprocess();
    }
    return pid;
}

void reap_finished(void)
{
    while (reap_child(1) > 0) {
    }
}

static void move_to_head(Job *job)
{
    if (job_list == job)
        return;
    for (Job **link = &job_list; *link; link = &(*link)->next)
        if (*link == job) {
            *link = job->next;
            break;
        }
    job->next = job_list;
    job_list = job;
}

int job_wait(Job *job)
{
    jobs_block(true);
    if (!(job->flags & EX_BACKGROUND))
        move_to_head(job);
    jobs_block(false);
    while (job->state == JOB_RUNNING) {
        blocking_wait = !(job->flags & EX_BACKGROUND);
        long r = reap_child(0);
        blocking_wait = false;
        if (r < 0 && errno != -9)
            break;
        if (r < 0 && option_on(OPT_NOTIFY) && trap_table[SIGNAL_CHILD].pending) {
            job_defer_level++;
            run_trap(SIGNAL_CHILD);
            job_defer_level--;
            for (Job *j = job_list, *next; j; j = next) {
                next = j->next;
                if (j->free_level > job_defer_level)
                    j_freejob(j);
            }
        }
        if ((job->flags & EX_BACKGROUND) && control_state == CONTROL_EXIT)
            break;
        if (trap_table[SIGHUP].pending)
            break;
    }
    return job->state == JOB_DONE ? job->status : 0;
}

int j_close(void)
{
    Job *job = job_list;
    if (!job || !job->first_process)
        fatal_error(MSG_J_CLOSE_EMPTY);
    job->flags &= ~JF_BUILDING;
    if (!job_has_live_process(job))
        job->state = JOB_DONE;
    jobs_block(false);
    if (job->flags & EX_BACKGROUND) {
        if (interactive_top)
            job_print(job, JP_IDS | JP_NUMBERED_IDS | JP_NOTICE);
        return 0;
    }
    job_wait(job);
    int status = job->status;
    if (job->changes)
        job_print(job, JP_NOTICE);
    if (job->state == JOB_DONE)
        j_freejob(job);
    return status;
}

void job_notices(void)
{
    reap_finished();
    for (Job *j = job_list; j; j = j->next)
        if (j->changes)
            job_print(j, JP_NOTICE);
    for (Job *j = job_list, *next; j; j = next) {
        next = j->next;
        if (j->state == JOB_DONE)
            j_freejob(j);
    }
}
