// Stand-in for the shell's line reader until the interactive input
// exists: a line of the stream into the work buffer, without prompts or the
// line editor.  NUL bytes are dropped: shell text cannot hold them.
#include "../shell.h"
#include <errno.h>

static void append_char(int c)
{
    if (work_buffer.length >= work_buffer.capacity)
        workbuf_grow(work_buffer.capacity * 2 + 64);
    work_buffer.data[work_buffer.length++] = (char)c;
    work_buffer.data[work_buffer.length] = 0;
}

int read_input_line(FILE *stream, const char *prompt)
{
    clearerr(stream);
    if (prompt) {
        fputs(prompt, stderr);
        fflush(stderr);
    }
    workbuf_set("");
    int c;
    while ((c = getc(stream)) != EOF) {
        if (c == 0)
            continue;
        append_char(c);
        if (c == '\n')
            return 0;
    }
    if (ferror(stream)) {
        if (errno == EINTR) {
            append_char('\n');
            return 0;
        }
        shell_error(MSG_READING);
        return 1;
    }
    return work_buffer.length ? 0 : 1;
}
