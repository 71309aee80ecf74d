// The single error printer: the catalogue text, the prefix of the running
// scripts and functions, and the system error text when the text asks for
// it; or the GUI's message box once one is installed.
#include "../shell.h"
#include "../host/host.h"
#include <errno.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>

GuiErrorBox gui_error_hook;
int gui_error_off;

void print_context_prefix(ExecContext *context)
{
    for (ExecContext *c = context; c; c = c->previous) {
        if (!c->name)
            continue;
        fputs(c->name, stderr);
        if (c->line)
            fprintf(stderr, " %u", (unsigned)c->line);
        fputs(": ", stderr);
    }
}

static int print_to_stderr(const char *text, int with_error_text, int saved_errno, va_list args)
{
    print_context_prefix(current_context);
    int r = vfprintf(stderr, text, args);
    if (r >= 0 && with_error_text) {
        const char *error_text = strerror(saved_errno);
        r = fprintf(stderr, ": %s", error_text ? error_text : "");
    }
    if (r >= 0)
        r = fputc('\n', stderr);
    if (fflush(stderr) != 0)
        r = -1;
    return r < 0 ? -1 : r;
}

int shell_print(const char *format, va_list args)
{
    int saved_errno = errno;
    host_print_lock();
    const char *text = message_text(format);
    int with_error_text = text[0] == '!';
    if (with_error_text)
        text++;
    int r = GUI_BOX_DECLINED;
    if (gui_error_hook && gui_error_off == 0 && isatty(2)) {
        va_list copy;
        va_copy(copy, args);
        r = gui_error_hook(current_context, with_error_text, saved_errno, text, copy);
        va_end(copy);
    }
    if (r == GUI_BOX_DECLINED)
        r = print_to_stderr(text, with_error_text, saved_errno, args);
    host_print_unlock();
    errno = saved_errno;
    return r;
}

void echo_input_line(const char *line)
{
    host_print_lock();
    fputs(line, stderr);
    fflush(stderr);
    host_print_unlock();
}
