// Saving and restoring descriptors 0 to 9 around redirections, the shell's
// own record of close-on-exec descriptors, and keeping the shell's streams
// in step with the descriptors under them.
#include "../shell.h"
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

// The runtime keeps no close-on-exec record a restart could consult, so the
// shell marks its own here, one bit per descriptor below 256.
enum { CLOEXEC_TRACKED = 256 };
static uint32_t cloexec_bits[CLOEXEC_TRACKED / 32];

void cloexec_mark(int fd, int on)
{
    if (fd < 0 || fd >= CLOEXEC_TRACKED)
        return;
    if (on) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        cloexec_bits[fd / 32] |= 1u << (fd % 32);
    } else {
        cloexec_bits[fd / 32] &= ~(1u << (fd % 32));
    }
}

int cloexec_marked(int fd)
{
    return fd >= 0 && fd < CLOEXEC_TRACKED && (cloexec_bits[fd / 32] >> (fd % 32)) & 1;
}

// A saved copy is never inheritable: a child must not hold open, say, the
// write end of a pipe the shell put aside.
void save_descriptor(int fd)
{
    DescriptorView *d = &current_context->view.descriptors;
    int copy = fcntl(fd, F_DUPFD, FD_HIGH_FIRST);
    if (copy < 0) {
        if (errno == EBADF) {
            d->saved[fd] = FD_SAVED_CLOSED;
            return;
        }
        fatal_error(MSG_NO_FD_AVAILABLE);
    }
    cloexec_mark(copy, 1);
    d->saved[fd] = copy;
}

void sync_stream(int fd)
{
    if (fd == 0 && shell_input) {
        input_offset_sync();
        clearerr(shell_input);
    } else if (fd == 1) {
        fflush(stdout);
        clearerr(stdout);
    } else if (fd == 2) {
        stderr_flush();
    }
}

int fd_redirected(int fd)
{
    if (fd < 0 || fd > 9)
        return 0;
    for (ExecContext *c = current_context; c; c = c->previous)
        if ((c->flags & (CTX_DESCRIPTORS | CTX_FDS_SAVED)) == (CTX_DESCRIPTORS | CTX_FDS_SAVED)
            && c->view.descriptors.saved[fd] != FD_SAVED_UNTOUCHED)
            return 1;
    return 0;
}

void undo_redirections(Redirection *list)
{
    ExecContext *c = current_context;
    if (!(c->flags & CTX_FDS_SAVED))
        return;
    c->flags &= ~CTX_FDS_SAVED;
    DescriptorView *d = &c->view.descriptors;
    for (Redirection *r = list; r; r = r->next) {
        int fd = r->fd;
        if (fd < 0 || fd > 9 || d->saved[fd] == FD_SAVED_UNTOUCHED)
            continue;
        int saved = d->saved[fd];
        d->saved[fd] = FD_SAVED_UNTOUCHED;
        if (saved == FD_SAVED_CLOSED) {
            if (!exec_redirections_kept)
                close(fd);
            continue;
        }
        sync_stream(fd);
        if (!exec_redirections_kept)
            dup2(saved, fd);
        close(saved);
        cloexec_mark(saved, 0);
    }
}
