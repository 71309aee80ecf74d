// The -x trace line of a command's assignments or redirections: its pieces
// come between expansions that may print or run commands, so they gather
// here and the line is written whole.
#include "../shell.h"
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

static struct {
    char *text;
    size_t length;
    size_t room;
    bool open;
} trace_line;

static bool make_room(size_t more)
{
    size_t need = trace_line.length + more + 1;
    if (need <= trace_line.room)
        return true;
    size_t room = trace_line.room ? trace_line.room : 128;
    while (room < need)
        room *= 2;
    char *grown = (char *)realloc(trace_line.text, room);
    if (!grown)
        return false;
    trace_line.text = grown;
    trace_line.room = room;
    return true;
}

void trace_add(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char probe[1];
    int n = vsnprintf(probe, sizeof probe, format, args);
    va_end(args);
    trace_line.open = true;
    // A trace that finds no memory loses its piece, never the command.
    if (n <= 0 || !make_room((size_t)n))
        return;
    va_start(args, format);
    vsnprintf(trace_line.text + trace_line.length, (size_t)n + 1, format, args);
    va_end(args);
    trace_line.length += (size_t)n;
}

void trace_end(void)
{
    if (!trace_line.open)
        return;
    stderr_hold();
    if (trace_line.length)
        fputs(trace_line.text, stderr);
    fputc('\n', stderr);
    trace_drop();
    stderr_release();
}

void trace_drop(void)
{
    trace_line.length = 0;
    trace_line.open = false;
}
