// Forked copies of the shell: the fork with its retries, the job it makes,
// and what the copy leaves behind of the parent's state.
#include "../shell.h"
#include <signal.h>
#include <unistd.h>
#include <rt/proc.h>

void jobs_block(bool block);

int coproc_fds[2] = { -1, -1 };
int pipe_read_fd = -1;

static long real_fork(void)
{
    return fork();
}

long (*job_fork_call)(void) = real_fork;
unsigned job_fork_retry_seconds = 3;
enum { FORK_TRIES = 5 };

void subshell_reset(int)
{
    if (pipe_read_fd >= 0)
        close(pipe_read_fd);
    pipe_read_fd = -1;
    if (current_context)
        current_context->flags |= CTX_SUBSHELL;
    traps_init(0);
    // The parent writes its open trace line itself, when it ends.
    trace_drop();
    // The child ends at its own subshell context, never back in a dialog's
    // guard: its EXIT trap is its own.
    unwind_guard_depth = 0;
    interactive_top = 0;
    option_flags[OPT_MONITOR] = 0;
}

// The child starts with nothing buffered that the parent writes out too,
// and with the shell input's offset at the end of the line being run: the
// child shares that offset with the parent when the input is an inherited
// descriptor, and the child's exit would otherwise put it back over the
// text the parent has read ahead, which the parent would then read again.
static void flush_before_fork(void)
{
    fflush(stdout);
    stderr_flush();
    input_offset_sync();
}

// Standard error's buffer is copied into the child: a line another thread
// had begun there would be written again by the child.  The printer's lock
// covers the copy, never the pause between tries; the child's is free.
static long fork_under_printer_lock(void)
{
    stderr_hold();
    long pid = job_fork_call();
    if (pid != 0)
        stderr_release();
    return pid;
}

static long fork_with_retries(void)
{
    long pid = -1;
    for (int attempt = 0; attempt < FORK_TRIES; attempt++) {
        pid = fork_under_printer_lock();
        if (pid >= 0)
            break;
        if (attempt + 1 < FORK_TRIES && job_fork_retry_seconds)
            sleep(job_fork_retry_seconds);
    }
    return pid;
}

long fork_for_job(int flags, const char *text)
{
    flush_before_fork();
    bool stage = flags & EX_PIPE_STAGE;
    bool background = flags & EX_BACKGROUND;
    if (!stage)
        job_create(flags & (EX_BACKGROUND | EX_COPROCESS));
    bool monitor = option_on(OPT_MONITOR);
    if (background)
        spawn_new_group();
    long pid = fork_with_retries();
    if (background)
        spawn_same_group();
    if (pid < 0) {
        shell_error(MSG_CANNOT_FORK);
        if (!stage) {
            jobs_block(false);
            j_freejob(job_list);
        }
        exit_status = 1;
        return -1;
    }
    if (pid == 0) {
        subshell_reset(0);
        if (background && !monitor) {
            signal(SIGINT, SIG_IGN);
            signal(SIGQUIT, SIG_IGN);
            trap_table[SIGINT].state = trap_table[SIGQUIT].state = TRAP_IGNORE;
        }
        jobs_free_all();
        return 0;
    }
    if (background)
        last_background_pid = pid;
    job_add_process(pid, text);
    if (!stage && !(flags & JF_NO_CLOSE))
        exit_status = j_close();
    return pid;
}
