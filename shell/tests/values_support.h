// Helpers the shell's value tests share: a catcher for errors that unwind,
// with what they wrote on standard error.
#ifndef SHELL_TESTS_VALUES_SUPPORT_H
#define SHELL_TESTS_VALUES_SUPPORT_H

#include "shell.h"
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Caught {
    bool unwound;
    char err[2048];     // standard error, CR and LF at the end dropped
};

// Runs f with standard error in a file and a jump context to stop an
// unwinding error.
template <class F> Caught caught(F f)
{
    static const char *const file = "values_stderr.txt";
    Caught c{};
    fflush(stderr);
    int saved = dup(2);
    int fd = open(file, O_CREAT | O_TRUNC | O_RDWR, 0600);
    dup2(fd, 2);
    close(fd);
    ExecContext catcher;
    context_push(&catcher, CTX_JUMP);
    if (setjmp(catcher.view.jump) == 0) {
        f();
        current_context = catcher.previous;
    } else {
        c.unwound = true;
        control_state = CONTROL_NONE;
    }
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fd = open(file, O_RDONLY);
    int n = fd >= 0 ? (int)read(fd, c.err, sizeof c.err - 1) : 0;
    if (fd >= 0)
        close(fd);
    c.err[n > 0 ? n : 0] = 0;
    size_t len = strlen(c.err);
    while (len && (c.err[len - 1] == '\n' || c.err[len - 1] == '\r'))
        c.err[--len] = 0;
    unlink(file);
    return c;
}

#endif
