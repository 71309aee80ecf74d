// Reporting errors: counted messages, the fatal error that unwinds, the
// error that ends only an ordinary command, and the allocation check.
#include "../shell.h"
#include "../host/host.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/report.h>

int exit_status;
int error_count;
int wordexp_mode;
int wordexp_status;

// Runtime reports come out with the shell's prefix, and are counted.
ErrorHook error_hook = print_and_count;

// The count belongs to the main thread's commands (a special built-in
// that reported an error ends the script): another thread's message is
// printed but not counted.
int print_and_count(const char *format, va_list args)
{
    int r = shell_print(format, args);
    if (host_on_main_thread())
        error_count++;
    return r;
}

int shell_error(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int r = print_and_count(format, args);
    va_end(args);
    return r;
}

static void set_fatal_status(int print_result)
{
    if (print_result < 0) {
        // Standard error is gone: end the shell even when interactive.
        exit_status = 125;
        interactive_top = 0;
    } else if (wordexp_mode) {
        if (exit_status == 0)
            exit_status = 7;
    } else {
        exit_status = 1;
    }
}

void fatal_error(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int r = print_and_count(format, args);
    va_end(args);
    if (!host_on_main_thread())
        host_end_thread();
    set_fatal_status(r);
    shell_unwind();
}

int error_unwind(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int r = shell_print(format, args);
    va_end(args);
    if (!host_on_main_thread())
        return r;
    error_count++;
    if (current_context && (current_context->flags & CTX_LOCALS))
        return r;
    set_fatal_status(r);
    shell_unwind();
}

void *check_alloc(void *p)
{
    if (!p) {
        int e = errno ? errno : ENOMEM;
        fatal_error(MSG_NO_MEMORY, strerror(e));
    }
    return p;
}

void *realloc_or_free(void *p, size_t size)
{
    void *r = realloc(p, size);
    if (!r && p)
        free(p);
    return r;
}
