// The job records: making them, adding processes, freeing (deferred while
// a child-end trap runs inside a wait), and finding them by number or spec.
#include "../shell.h"
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <rt/signal.h>

Job *job_list;
int job_defer_level;
static sigset_t child_set;

// A plain process id that belongs to no job, for kill and wait.
static JobProcess loose_process;
static Job loose_job;

void jobs_init(void)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    sigemptyset(&child_set);
    sigaddset(&child_set, SIGNAL_CHILD);
}

void jobs_block(bool block)
{
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &child_set, nullptr);
}

// The command line being run: the current input line without its newline.
static char *current_command_text(void)
{
    ExecContext *c = input_context();
    const char *line = c ? c->view.input.line : nullptr;
    if (!line || !*line)
        return save_string("?");
    char *text = save_string(line);
    size_t n = strlen(text);
    while (n && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        text[--n] = 0;
    return text;
}

Job *job_create(int flags)
{
    jobs_block(true);
    int highest = 0;
    for (Job *j = job_list; j; j = j->next)
        if (j->number > highest)
            highest = j->number;
    Job *job = (Job *)check_alloc(calloc(1, sizeof *job));
    job->number = highest + 1;
    job->state = JOB_RUNNING;
    job->flags = flags | JF_BUILDING | (option_on(OPT_MONITOR) ? JF_MONITOR : 0);
    job->status = JOB_STATUS_UNKNOWN;
    job->interrupts_at_start = console_interrupt_count();
    job->text = current_command_text();
    job->tail = &job->first_process;
    job->next = job_list;
    job_list = job;
    return job;
}

void job_add_process(long pid, const char *text)
{
    Job *job = job_list;
    if (!job)
        return;
    size_t n = strlen(text);
    JobProcess *p = (JobProcess *)check_alloc(calloc(1, sizeof *p + n));
    p->pid = pid;
    p->status = PROCESS_ALIVE;
    memcpy(p->text, text, n + 1);
    if (!job->first_process)
        job->group = (int32_t)pid;
    *job->tail = p;
    job->tail = &p->next;
}

static void job_unlink_free(Job *job)
{
    jobs_block(true);
    for (Job **link = &job_list; *link; link = &(*link)->next)
        if (*link == job) {
            *link = job->next;
            break;
        }
    for (JobProcess *p = job->first_process, *next; p; p = next) {
        next = p->next;
        free(p);
    }
    free(job->text);
    free(job);
    jobs_block(false);
}

void j_freejob(Job *job)
{
    if (!job)
        fatal_error(MSG_FREEJOB_NULL);
    if (job == &loose_job)
        return;
    if (job_defer_level == 0 || job->free_level > job_defer_level) {
        job_unlink_free(job);
        return;
    }
    job->state = JOB_DONE;
    job->free_level = job_defer_level;
}

void jobs_free_all(void)
{
    while (job_list)
        job_unlink_free(job_list);
}

Job *nth_job(int n)
{
    Job *j = job_list;
    while (j && (j->free_level || n-- > 0))
        j = j->next;
    return j;
}

static Job *job_with_pid(long pid)
{
    for (Job *j = job_list; j; j = j->next)
        for (JobProcess *p = j->first_process; p; p = p->next)
            if (p->pid == pid && !j->free_level)
                return j;
    return nullptr;
}

// A process id: decimal, or 0x hexadecimal; anything else, and a sign,
// names no process.
static bool parse_pid(const char *spec, long *pid)
{
    if (spec[0] < '0' || spec[0] > '9')
        return false;
    char *end;
    errno = 0;
    unsigned long value = strtoul(spec, &end, 0);
    if (*end || errno || value == 0 || value > 0x7FFFFFFFul)
        return false;
    *pid = (long)value;
    return true;
}

static Job *job_by_text(const char *text, bool anywhere)
{
    for (Job *j = job_list; j; j = j->next) {
        if (j->free_level)
            continue;
        workbuf_set(j->text);
        if (workbuf_find(text, !anywhere))
            return j;
    }
    return nullptr;
}

Job *job_by_spec(const char *spec, int allow_pid_match)
{
    if (spec[0] != '%') {
        long pid;
        if (!parse_pid(spec, &pid))
            return nullptr;
        if (allow_pid_match)
            return job_with_pid(pid);
        Job *owner = job_with_pid(pid);
        if (owner)
            return owner;
        loose_process = JobProcess{ nullptr, pid, PROCESS_ALIVE, { 0 } };
        loose_job = Job{};
        loose_job.state = JOB_RUNNING;
        loose_job.status = JOB_STATUS_UNKNOWN;
        loose_job.group = (int32_t)pid;
        loose_job.first_process = &loose_process;
        return &loose_job;
    }
    const char *rest = spec + 1;
    if (!*rest || strcmp(rest, "%") == 0 || strcmp(rest, "+") == 0)
        return nth_job(0);
    if (strcmp(rest, "-") == 0)
        return nth_job(1);
    if (*rest >= '0' && *rest <= '9') {
        int32_t n = parse_decimal(rest);
        if (n <= 0)
            return nullptr;
        for (Job *j = job_list; j; j = j->next)
            if (j->number == n && !j->free_level)
                return j;
        return nullptr;
    }
    if (*rest == '?')
        return rest[1] ? job_by_text(rest + 1, true) : nullptr;
    return job_by_text(rest, false);
}

bool job_is_loose(Job *job)
{
    return job == &loose_job;
}
