// Performing a command's redirections in the current descriptor context,
// and the fresh expansion of a here-document for each run.
#include "../shell.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/message.h>

int exec_redirections_kept;

// What a restricted shell refuses: every operator that can create or write
// a file, ">|" and "<>" as much as ">" and ">>".
static bool writes_file(const Redirection *r)
{
    return r->type == REDIR_OUTPUT || r->type == REDIR_APPEND || r->type == REDIR_READ_WRITE;
}

static void trace_redirection(const Redirection *r, const char *target)
{
    const char *op = redirection_names[r->type < 6 ? r->type : 0];
    if (r->type == REDIR_DUP)
        op = (r->flags & RF_OUTPUT) ? ">&" : "<&";
    else if (r->type == REDIR_OUTPUT && (r->flags & RF_CLOBBER))
        op = ">|";
    trace_add("%d%s %s ", r->fd, op, target);
}

static bool read_whole_file(int fd)
{
    workbuf_set("");
    char chunk[4096];
    int n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) {
        uint32_t at = work_buffer.length;
        if (at + (uint32_t)n > work_buffer.capacity)
            workbuf_grow((at + (uint32_t)n) * 2);
        memcpy(work_buffer.data + at, chunk, (size_t)n);
        work_buffer.length = at + (uint32_t)n;
        work_buffer.data[work_buffer.length] = 0;
    }
    return n == 0;
}

// The body's text goes through parameter, command and arithmetic expansion
// into a new file of the copy's own.
static void expand_heredoc(Redirection *record, Redirection *copy)
{
    int in = heredoc_open(record, "r");
    read_whole_file(in);
    close(in);
    char *text = save_string(work_buffer.data);
    ExpansionResult r;
    char *expanded = expand_string(&r, text, 0);
    free(text);
    int out = heredoc_open(copy, "w");
    size_t n = strlen(expanded);
    bool ok = write(out, expanded, n) == (int)n;
    if (option_on(OPT_XTRACE))
        trace_add("%s", expanded);
    expansion_free(&r);
    close(out);
    if (!ok)
        fatal_error(MSG_HEREDOC_FILE, copy->file_name);
}

static int open_target(const Redirection *r, const char *target)
{
    switch (r->type) {
    case REDIR_INPUT:
        return open(target, O_RDONLY);
    case REDIR_OUTPUT: {
        int flags = O_WRONLY | O_CREAT | O_TRUNC;
        // Exclusive only over an existing regular file: "> nul" and other
        // devices still work under noclobber.
        struct stat st;
        if (option_on(OPT_NOCLOBBER) && !(r->flags & RF_CLOBBER) && stat(target, &st) == 0
            && S_ISREG(st.st_mode)) {
            errno = EEXIST;
            return -1;
        }
        return open(target, flags, 0666);
    }
    case REDIR_APPEND:
        return open(target, O_WRONLY | O_APPEND | O_CREAT, 0666);
    case REDIR_READ_WRITE:
        return open(target, O_RDWR | O_CREAT, 0666);
    default:
        return -1;
    }
}

static int duplicate_source(const Redirection *r, const char *target)
{
    if (strcmp(target, "-") == 0)
        return -2;
    // The co-process: its read end for an input operator, its write end
    // for an output one.
    if (strcmp(target, "p") == 0) {
        int fd = coproc_fds[(r->flags & RF_OUTPUT) ? 0 : 1];
        if (fd >= 0)
            return fd;
    }
    if (target[0] >= '0' && target[0] <= '9' && target[1] == 0) {
        int fd = target[0] - '0';
        if (fcntl(fd, F_GETFD) >= 0)
            return fd;
    }
    error_unwind(MSG_BAD_FD, target);
    return -1;
}

// One record: 0 when done, else the record was not performed.
static int apply_one(Redirection *r, DescriptorView *d)
{
    if (restricted_mode && writes_file(r))
        fatal_error(MSG_RESTRICTED, "> and >>");
    ExpansionResult x;
    int flags = XF_TILDE | (option_on(OPT_INTERACTIVE) ? XF_GLOB : 0);
    expand_words(&x, r->word.chars, r->word.trees, r->word.nodes, flags);
    if (x.word_count != 1) {
        expansion_free(&x);
        error_unwind(MSG_AMBIGUOUS);
        return 1;
    }
    char *target = save_string(x.words[0]);
    expansion_free(&x);
    if (option_on(OPT_XTRACE))
        trace_redirection(r, target);
    Redirection copy{};
    Redirection *source = r;
    if (r->type == REDIR_HEREDOC && (r->flags & RF_EXPAND)) {
        expand_heredoc(r, &copy);
        source = &copy;
    }
    int fd = r->fd;
    // The trace so far belongs on the standard error it was begun for.
    if (fd == 2 && option_on(OPT_XTRACE))
        trace_end();
    if (d->saved[fd] == FD_SAVED_UNTOUCHED) {
        sync_stream(fd);
        save_descriptor(fd);
    } else {
        close(fd);
    }
    int opened;
    if (r->type == REDIR_DUP) {
        opened = duplicate_source(r, target);
    } else if (r->type == REDIR_HEREDOC) {
        opened = heredoc_open(source, "r");
    } else {
        opened = open_target(r, target);
        if (opened < 0) {
            if (errno == EEXIST)
                error_unwind(MSG_ALREADY_EXISTS, target);
            else
                error_unwind(MSG_CANNOT_OPEN_FOR, target,
                             r->type == REDIR_INPUT ? message_text(MSG_WORD_INPUT)
                                                    : message_text(MSG_WORD_OUTPUT));
        }
    }
    int result = 0;
    if (opened == -2) {
        close(fd);
    } else if (opened < 0) {
        result = 1;
    } else if (opened != fd) {
        if (dup2(opened, fd) < 0) {
            error_unwind(MSG_CANNOT_REDIRECT);
            result = 1;
        }
        if (r->type != REDIR_DUP)
            close(opened);
    }
    if (copy.file_name) {
        ExecContext *c = current_context;
        if (c->flags & CTX_HEREDOC_FILE)
            temp_file_remove(d->heredoc_file);
        c->flags |= CTX_HEREDOC_FILE;
        d->heredoc_file = copy.file_name;
    }
    free(target);
    return result;
}

int apply_redirections(Redirection *list)
{
    if (!list)
        return 0;
    ExecContext *c = current_context;
    DescriptorView *d = &c->view.descriptors;
    if (!(c->flags & CTX_FDS_SAVED)) {
        for (int &fd : d->saved)
            fd = FD_SAVED_UNTOUCHED;
        c->flags |= CTX_FDS_SAVED;
    }
    int errors_before = error_count;
    for (Redirection *r = list; r; r = r->next) {
        if (r->fd < 0 || r->fd > 9)
            continue;
        apply_one(r, d);
    }
    if (option_on(OPT_XTRACE) && list)
        trace_end();
    return error_count - errors_before;
}
