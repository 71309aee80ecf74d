// Pipelines and the co-process: pipes between forked copies of the shell.
// Pipe ends are made non-inheritable and only the copies on descriptors 0
// and 1 are inherited, so no stage holds an end that keeps its reader from
// seeing the end of its input.
#include "../shell.h"
#include <fcntl.h>
#include <unistd.h>

void jobs_block(bool block);

static void begin_descriptor_context(ExecContext *context)
{
    context_push(context, CTX_DESCRIPTORS | CTX_FDS_SAVED);
    for (int &fd : context->view.descriptors.saved)
        fd = FD_SAVED_UNTOUCHED;
    for (int fd = 0; fd <= 1; fd++) {
        sync_stream(fd);
        save_descriptor(fd);
    }
}

static void move_to(int from, int to)
{
    if (from == to)
        return;
    if (to == 1)
        fflush(stdout);
    dup2(from, to);
    close(from);
}

int run_pipeline(SyntaxNode *node, int flags)
{
    job_create(flags & (EX_BACKGROUND | EX_COPROCESS));
    ExecContext context;
    begin_descriptor_context(&context);
    int stage_flags = (flags & (EX_BACKGROUND | EX_COPROCESS)) | EX_FORK | EX_PIPE_STAGE;
    bool failed = false;
    for (; node->type == N_PIPE; node = node->right) {
        int ends[2];
        if (pipe(ends) != 0) {
            shell_error(MSG_NO_PIPES);
            failed = true;
            break;
        }
        pipe_read_fd = ends[0];
        move_to(ends[1], 1);
        execute(node->left, stage_flags);
        move_to(ends[0], 0);
        pipe_read_fd = -1;
    }
    if (!failed) {
        fflush(stdout);
        dup2(context.view.descriptors.saved[1], 1);
        execute(node, stage_flags);
    }
    close(0);
    context_pop(&context);
    if (!job_list->first_process) {
        jobs_block(false);
        j_freejob(job_list);
        return exit_status = 1;
    }
    return exit_status = j_close();
}

int run_coprocess(SyntaxNode *node)
{
    if (coproc_fds[0] >= 0 || coproc_fds[1] >= 0) {
        shell_error(MSG_ONE_COPROCESS);
        return 1;
    }
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0) {
        shell_error(MSG_NO_PIPES);
        return 1;
    }
    if (pipe(from_child) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        shell_error(MSG_NO_PIPES);
        return 1;
    }
    ExecContext context;
    begin_descriptor_context(&context);
    move_to(to_child[0], 0);
    coproc_fds[0] = fd_move_high(to_child[1]);
    cloexec_mark(coproc_fds[0], 1);
    move_to(from_child[1], 1);
    coproc_fds[1] = fd_move_high(from_child[0]);
    cloexec_mark(coproc_fds[1], 1);
    int status = execute(node->left, EX_FORK | EX_BACKGROUND | EX_COPROCESS);
    context_pop(&context);
    return status;
}
