// The single error printer: the catalogue text, the prefix of the running
// scripts and functions, and the system error text when the text asks for
// it; or the GUI's message box once one is installed.  Dialog and toolbar
// threads print too: the printer is serialised, and only the main thread
// reads its context chain, which it changes without any lock.  The main
// thread's other lines on standard error go out under the same lock
// (stderr_hold), and its open -x trace line ends ahead of its message.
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

static const char other_thread_prefix[] = "sh: ";

// The printer runs on any thread, so its texts go into buffers of its own:
// the plain lookups' one buffer may hold a text the main thread is using.
enum { MESSAGE_TEXT_MAX = 1024, ERROR_TEXT_MAX = 512 };

static int print_to_stderr(ExecContext *context, const char *text, int with_error_text,
                           int saved_errno, va_list args)
{
    if (context)
        print_context_prefix(context);
    else if (!host_on_main_thread())
        fputs(other_thread_prefix, stderr);
    int r = vfprintf(stderr, text, args);
    if (r >= 0 && with_error_text) {
        char error_text[ERROR_TEXT_MAX];
        strerror_r(saved_errno, error_text, sizeof error_text);
        r = fprintf(stderr, ": %s", error_text);
    }
    if (r >= 0)
        r = fputc('\n', stderr);
    if (fflush(stderr) != 0)
        r = -1;
    return r < 0 ? -1 : r;
}

// errno is one word for the whole process: another thread reads it for the
// error text but never puts back a value over what the main thread may
// have set since.
int shell_print(const char *format, va_list args)
{
    int saved_errno = errno;
    bool main_thread = host_on_main_thread();
    ExecContext *context = main_thread ? current_context : nullptr;
    host_print_lock();
    if (main_thread)
        trace_end();
    char text_buffer[MESSAGE_TEXT_MAX];
    const char *text = message_text_r(format, text_buffer, sizeof text_buffer);
    int with_error_text = text[0] == '!';
    if (with_error_text)
        text++;
    int r = GUI_BOX_DECLINED;
    if (gui_error_hook && gui_error_off == 0 && isatty(2)) {
        va_list copy;
        va_copy(copy, args);
        r = gui_error_hook(context, with_error_text, saved_errno, text, copy);
        va_end(copy);
    }
    if (r == GUI_BOX_DECLINED)
        r = print_to_stderr(context, text, with_error_text, saved_errno, args);
    host_print_unlock();
    if (main_thread)
        errno = saved_errno;
    return r;
}

void echo_input_line(const char *line)
{
    stderr_text(line);
}

void stderr_hold(void)
{
    host_print_lock();
}

int stderr_release(void)
{
    int r = fflush(stderr);
    host_print_unlock();
    return r;
}

int stderr_text(const char *text)
{
    stderr_hold();
    fputs(text, stderr);
    return stderr_release();
}

int stderr_flush(void)
{
    stderr_hold();
    return stderr_release();
}
