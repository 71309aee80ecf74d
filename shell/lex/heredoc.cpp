// Here-documents: the bodies named on a line are read when the line ends,
// each into a temporary file of its own.
#include "reader.h"
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int heredoc_open(Redirection *record, const char *mode)
{
    if (mode[0] == 'w') {
        char *name;
        int fd = temp_file_create(&name);
        if (fd < 0)
            fatal_error(MSG_HEREDOC_FILE, "");
        free(record->file_name);
        record->file_name = name;
        return fd;
    }
    int fd = open(record->file_name, O_RDONLY);
    if (fd < 0)
        fatal_error(MSG_HEREDOC_FILE, record->file_name);
    return fd;
}

static bool write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        int w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// Fails the command: the body's file is closed and removed first.
[[noreturn]] static void body_failed(Redirection *record, int fd, char *delimiter, bool unclosed)
{
    close(fd);
    workbuf_set(unclosed ? delimiter : record->file_name);
    temp_file_remove(record->file_name);
    record->file_name = nullptr;
    free(delimiter);
    fatal_error(unclosed ? MSG_HEREDOC_UNCLOSED : MSG_HEREDOC_FILE, work_buffer.data);
}

// The next line of the body: what is left of the current text, else a new
// line.  Null at the end of input.
static const char *body_line(void)
{
    const char *p = lex_input().position;
    if (p && *p)
        return p;
    return fetch_line();
}

void read_heredoc_body(Redirection *record)
{
    int fd = heredoc_open(record, "w");
    int quoted;
    char *delimiter = save_string(word_unquoted_text(record->word.chars, &quoted));
    if (!quoted)
        record->flags |= RF_EXPAND;
    size_t delimiter_length = strlen(delimiter);
    for (;;) {
        const char *line = body_line();
        if (!line)
            body_failed(record, fd, delimiter, true);
        const char *newline = strchr(line, '\n');
        size_t n = newline ? (size_t)(newline - line + 1) : strlen(line);
        lex_input().position = line + n;
        const char *body = line;
        if (record->flags & RF_STRIP_TABS)
            while (*body == '\t')
                body++;
        size_t length = (size_t)(line + n - body);
        size_t content = length - (newline ? 1 : 0);
        if (content == delimiter_length && memcmp(body, delimiter, content) == 0)
            break;
        if (!write_all(fd, body, length))
            body_failed(record, fd, delimiter, false);
    }
    close(fd);
    free(delimiter);
}

void read_pending_heredocs(ParserState *state)
{
    int n = state->pending_count;
    state->pending_count = 0;
    for (int i = 0; i < n; i++)
        read_heredoc_body(state->pending_heredocs[i]);
}
