// read: one line from standard input or another descriptor, split by IFS
// into the names given, the last taking the rest of the line.  The line is
// data: its text is split and stored as it stands, never expanded, so "$x",
// "$(...)" and backquotes in it stay literal.
#include "../shell.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/stdio.h>

namespace {

const char usage_text[] = "1390##read [-prsu[n]] [name?prompt] [name ...]";

struct ReadOptions {
    bool raw;
    bool history;
    int fd;
};

enum { READ_OK = 0, READ_END = 1, READ_ERROR = 2 };

// Options as print takes them; the index of the first name, or -status.
int read_options(int argc, char **argv, ReadOptions *o, int *status)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        const char *word = argv[i];
        if (!word[1] || strcmp(word, "--") == 0) {
            i++;
            break;
        }
        for (const char *p = word + 1; *p; p++) {
            switch (*p) {
            case 'r': o->raw = true; break;
            case 's': o->history = true; break;
            case 'p':
                if (coproc_fds[1] < 0) {
                    shell_error("1357##no active co-process");
                    return -1;
                }
                o->fd = coproc_fds[1];
                break;
            case 'u':
                o->fd = 0;
                if (p[1] >= '0' && p[1] <= '9')
                    o->fd = *++p - '0';
                break;
            case '?':
                return -builtin_usage(usage_text, 0);
            default:
                return -builtin_usage(usage_text, *p);
            }
        }
    }
    (void)status;
    return i;
}

// The bytes of the expansion buffer that field splitting reads: a plain
// byte may split, one behind a backslash never does.
void put_byte(ExpansionResult *r, unsigned char cls, unsigned char c)
{
    expansion_put_byte(r, cls);
    expansion_put_byte(r, c);
}

// The line's source: a stream over the descriptor that is never closed
// (that would close the descriptor).  A regular file is read a block at a
// time and what the line did not use is handed back to the descriptor
// (stream_drop_input), so its offset ends just past the line for the next
// reader; the stream is binary, so the offset counts raw bytes and CR LF is
// handled here.  A pipe, console or device is read a byte at a time, since
// bytes taken from those cannot be put back.
struct LineSource {
    FILE stream;
    char block[512];
};

void source_open(LineSource *s, int fd)
{
    struct stat st;
    stream_setup(nullptr, "rb", &s->stream, fd);
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        setvbuf(&s->stream, s->block, _IOFBF, sizeof s->block);
    else
        setvbuf(&s->stream, nullptr, _IONBF, 0);
}

void source_close(LineSource *s)
{
    int saved = errno;
    stream_drop_input(&s->stream);
    errno = saved;
}

// Reads one line.  CR LF is a line end; unless raw, a backslash quotes the
// next byte and one before the line end joins the next line.  The end of
// input ends the read even after some text: a last line without a newline
// is assigned, and the status says the input ended.
int read_line(FILE *in, bool raw, ExpansionResult *r)
{
    bool escaped = false, pending_cr = false;
    for (;;) {
        int c = getc(in);
        if (c == EOF)
            return ferror(in) ? READ_ERROR : READ_END;
        if (pending_cr && c != '\n')
            put_byte(r, escaped ? XB_QUOTED : XB_LITERAL, '\r'), escaped = false;
        pending_cr = false;
        if (c == '\r') {
            pending_cr = true;
            continue;
        }
        if (escaped) {
            escaped = false;
            if (c != '\n')
                put_byte(r, XB_QUOTED, (unsigned char)c);
            continue;
        }
        if (c == '\n')
            return READ_OK;
        if (c == '\\' && !raw)
            escaped = true;
        else
            put_byte(r, XB_LITERAL, (unsigned char)c);
    }
}

bool identifier_text(const char *name)
{
    const char *p = name;
    if (!(*p == '_' || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
        return false;
    while (*p == '_' || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')
           || (*p >= '0' && *p <= '9'))
        p++;
    // A subscript is an arithmetic expression, but never a substitution.
    return !*p || (*p == '[' && !strpbrk(p, "$`"));
}

// 0, 1 for a refused assignment, or -1 for a name that is no identifier.
int assign(const char *name, const char *text)
{
    int32_t index = 0;
    int kind = PK_PLAIN;
    Variable *v = identifier_text(name) ? resolve_parameter(name, RP_IDENTIFIER, 0, &index, &kind)
                                        : nullptr;
    if (!v) {
        shell_error("1354##\"%s\" is not an identifier", name);
        return -1;
    }
    return var_store(v, index, element_new_text(index, text)) != 0;
}

int split_and_assign(ExpansionResult *r, char **names, int count)
{
    Variable *ifs = var_find("IFS");
    const char *ifs_text = ifs ? var_text(ifs, 0) : var_unset_text;
    char *ifs_copy = text_is_unset(ifs_text) ? nullptr : save_string(ifs_text);
    r->ifs = ifs_copy ? ifs_copy : var_unset_text;
    r->ifs_first = ifs_copy && *ifs_copy ? *ifs_copy : ' ';
    field_split(r);
    glob_words(r, 0);
    int status = 0;
    for (int i = 0; i < count; i++) {
        int refused = assign(names[i], i < (int)r->word_count ? r->words[i] : "");
        if (refused < 0) {
            status = 1;
            break;
        }
        status |= refused;
    }
    r->ifs = var_unset_text;
    free(ifs_copy);
    return status;
}

} // namespace

int read_builtin(int argc, char **argv)
{
    ReadOptions o = { false, false, 0 };
    int status = 0;
    int first = read_options(argc, argv, &o, &status);
    if (first < 0)
        return -first;
    static char reply[] = "REPLY";
    char *default_names[] = { reply };
    char **names = first < argc ? argv + first : default_names;
    int count = first < argc ? argc - first : 1;
    char *prompt = strchr(names[0], '?');
    if (prompt)
        *prompt++ = '\0';
    if (o.history) {
        shell_error("1356##history not available");
        status = 1;
    }
    if (prompt && isatty(o.fd) == 1) {
        stderr_text(prompt);
    }
    fflush(stdout);
    ExpansionResult r;
    memset(&r, 0, sizeof r);
    r.flags = XF_SPLIT | XF_READ;
    r.rest_index = count - 1;
    // A script read from the same descriptor holds the lines after this
    // one in its buffer; they are the data this read must see.
    if (shell_input && fileno(shell_input) == o.fd)
        input_offset_sync();
    LineSource source;
    source_open(&source, o.fd);
    int got = read_line(&source.stream, o.raw, &r);
    source_close(&source);
    if (got == READ_ERROR) {
        if (errno == EBADF) {
            shell_error("1355##bad file descriptor \"%d\"", o.fd);
            expansion_free(&r);
            return 1;
        }
        shell_error("1363##!reading");
        status = 1;
    } else if (got == READ_END) {
        status = 1;
    }
    status |= split_and_assign(&r, names, count);
    expansion_free(&r);
    return status;
}
