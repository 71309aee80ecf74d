// The job lines of jobs, notices and start notices.
#include "../shell.h"
#include <string.h>
#include <sys/wait.h>
#include <rt/message.h>

static char job_marker(Job *job)
{
    return job == nth_job(0) ? '+' : job == nth_job(1) ? '-' : ' ';
}

static void print_ids(FILE *out, Job *job, int mode)
{
    if (mode & JP_NUMBERED_IDS)
        fprintf(out, "[%d]\t", job->number);
    for (JobProcess *p = job->first_process; p; p = p->next) {
        bool last = !p->next;
        fprintf(out, "%ld%c", p->pid, (mode & JP_NUMBERED_IDS) && !last ? ' ' : '\n');
    }
}

static void print_process_state(FILE *out, const JobProcess *p)
{
    int s = p->status;
    if (s == PROCESS_ALIVE) {
        fputs(message_text(MSG_PROCESS_ALIVE), out);
        return;
    }
    if (WIFEXITED(s)) {
        fprintf(out, message_text(MSG_PROCESS_EXIT), WEXITSTATUS(s));
        return;
    }
    int sig = WTERMSIG(s) & 0x7F;
    const char *message = signal_message(sig);
    if (message)
        fputs(message_text(message), out);
    else
        fprintf(out, message_text(MSG_PROCESS_SIGNAL), sig);
    if (s & 0x80)
        fputs(message_text(MSG_CORE_DUMPED), out);
}

void job_print(Job *job, int mode)
{
    if (job->free_level)
        return;
    FILE *out = mode & JP_NOTICE ? stderr : stdout;
    if (out == stderr)
        stderr_hold();
    if (mode & JP_IDS) {
        print_ids(out, job, mode);
    } else {
        char state[64];
        if (job->state == JOB_DONE) {
            snprintf(state, sizeof state, "%s", message_text(MSG_STATE_DONE));
            if (job->status)
                snprintf(state + strlen(state), sizeof state - strlen(state), "(%d)", job->status);
        } else {
            snprintf(state, sizeof state, "%s", message_text(MSG_STATE_RUNNING));
        }
        if (mode & JP_LONG)
            fprintf(out, "[%d] %d %c %s%s %s\n", job->number, job->group, job_marker(job), state,
                    "", job->text);
        else
            fprintf(out, "[%d] %c %s%s %s\n", job->number, job_marker(job), state, "", job->text);
        for (JobProcess *p = job->first_process; p; p = p->next) {
            if (!(mode & JP_EACH_PROCESS) && (p->status == PROCESS_ALIVE || WIFEXITED(p->status)))
                continue;
            fprintf(out, "  %ld\t", p->pid);
            print_process_state(out, p);
            fprintf(out, "\t%s\n", p->text);
        }
    }
    if (mode & JP_NOTICE) {
        stderr_release();
        job->changes = 0;
    }
}
