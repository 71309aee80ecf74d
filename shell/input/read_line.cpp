// Reading the shell's input a line at a time.  A stream that can seek
// reads in blocks: the file offset is put back at the end of the consumed
// line (input_offset_sync) before a child or a built-in could see it.  A
// pipe or console is read a byte at a time, so nothing is taken that a
// command started from the line should have read.
#include "../shell.h"
#include "../edit/edit.h"
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static void append_char(int c)
{
    if (work_buffer.length >= work_buffer.capacity)
        workbuf_grow(work_buffer.capacity + 64);
    work_buffer.data[work_buffer.length++] = (char)c;
}

void input_choose_buffering(FILE *stream)
{
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode))
        setvbuf(stream, nullptr, _IONBF, 0);
}

void input_offset_sync(void)
{
    if (shell_input)
        fflush(shell_input);
}

// An interrupt while a line is typed: a trapped INT discards the half line
// and runs its trap; in its default state the unwind drops it anyway.
static int interrupted_line(void)
{
    workbuf_set("\n");
    run_pending_traps();
    return 0;
}

static int edited_line(const char *prompt)
{
    char *copy = save_string(prompt ? prompt : "");
    int result = edit_read_line(copy);
    free(copy);
    if (result == EDIT_READ_FAILED) {
        shell_error(MSG_READING);
        return 1;
    }
    run_pending_traps();
    return result == EDIT_LINE ? 0 : 1;
}

int read_input_line(FILE *stream, const char *prompt)
{
    clearerr(stream);
    if (editor_wanted(stream))
        return edited_line(prompt);
    if (prompt) {
        stderr_text(prompt);
    }
    workbuf_set("");
    run_pending_traps();
    int c;
    // NUL bytes are dropped: shell text cannot hold them.
    while ((c = getc(stream)) != EOF) {
        if (c == 0)
            continue;
        append_char(c);
        if (c == '\n')
            break;
    }
    work_buffer.data[work_buffer.length] = 0;
    // Under Wine a Ctrl-C does not end the console read: the line typed
    // after it comes back whole, and is the interrupted line all the same.
    if ((c == EOF && ferror(stream) && errno == EINTR) || trap_table[SIGINT].pending == TRAP_PENDING)
        return interrupted_line();
    if (c == EOF && ferror(stream)) {
        shell_error(MSG_READING);
        return 1;
    }
    run_pending_traps();
    return work_buffer.length ? 0 : 1;
}
