// Fetching input lines for the lexer: from a string or a stream, counted
// per context, echoed for verbose, and kept in the context's own copy.
#include "reader.h"
#include <stdlib.h>
#include <string.h>

static char *next_string_line(InputView &in)
{
    const char *s = in.source.string;
    if (!s || !*s) {
        in.kind |= IN_EOF;
        return nullptr;
    }
    const char *newline = strchr(s, '\n');
    uint32_t n = newline ? (uint32_t)(newline - s + 1) : (uint32_t)strlen(s);
    workbuf_set("");
    workbuf_insert(0, n, s);
    in.source.string = s + n;
    if (!*in.source.string)
        in.kind |= IN_EOF;
    return work_buffer.data;
}

char *next_input_line(void)
{
    ExecContext *c = input_context();
    InputView &in = c->view.input;
    if (in.kind & IN_EOF)
        return nullptr;
    char *line = nullptr;
    switch (in.kind & IN_SOURCE) {
    case IN_STRING:
        line = next_string_line(in);
        break;
    case IN_STREAM:
        if (read_input_line(in.source.stream, continuation_prompt(c)) == 0)
            line = work_buffer.data;
        else
            in.kind |= IN_EOF;
        if (in.kind & IN_TERMINAL)
            tmout_cancel();
        break;
    default:
        in.kind |= IN_EOF;
        break;
    }
    if (!line)
        return nullptr;
    c->line++;
    history_keep_line(line);
    if (option_on(OPT_VERBOSE) && !(in.kind & IN_NO_ECHO))
        echo_input_line(line);
    in.kind |= IN_HAS_LINE;
    return line;
}

char *fetch_line(void)
{
    char *line = next_input_line();
    InputView &in = input_context()->view.input;
    if (!line) {
        in.position = nullptr;
        return nullptr;
    }
    uint32_t n = work_buffer.length + 1;
    if (n > in.line_room) {
        uint32_t room = in.line_room * 2 > n ? in.line_room * 2 : n;
        in.line = (char *)check_alloc(realloc_or_free(in.line, room));
        in.line_room = room;
    }
    memcpy(in.line, line, n);
    in.position = in.line;
    return in.line;
}
