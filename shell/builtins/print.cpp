// print and echo: operands joined by blanks, backslash escapes, to standard
// output or another descriptor.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>

#define MSG_PRINT_USAGE "1389##print [-nprRsu[n]] [arg ...]"
#define MSG_USAGE_OF "1353##Usage: %s"
#define MSG_PRINT_BAD_FD "1355##bad file descriptor \"%d\""
#define MSG_WRITING "1362##!writing"
#define MSG_NO_COPROCESS "1357##no active co-process"
#define MSG_NO_HISTORY "1356##history not available"

struct PrintOptions {
    bool newline = true;
    bool raw = false;
    int fd = 1;
};

static int usage(int letter)
{
    if (letter)
        shell_error(MSG_UNKNOWN_OPTION, letter);
    shell_error(MSG_USAGE_OF, message_text(MSG_PRINT_USAGE));
    return 2;
}

// The index of the first operand, or -status on a refusal.
static int scan_options(char **argv, PrintOptions *o)
{
    int i = 1;
    bool raw_upper = false;
    for (; argv[i] && argv[i][0] == '-'; i++) {
        const char *w = argv[i];
        if (strcmp(w, "-") == 0 || strcmp(w, "--") == 0)
            return i + 1;
        if (raw_upper && strcmp(w, "-n") != 0)
            return i;
        for (const char *p = w + 1; *p; p++) {
            switch (*p) {
            case 'n': o->newline = false; break;
            case 'r': o->raw = true; break;
            case 'R': o->raw = true; raw_upper = true; break;
            case 'p':
                if (coproc_fds[0] < 0) {
                    shell_error(MSG_NO_COPROCESS);
                    return -1;
                }
                o->fd = coproc_fds[0];
                break;
            case 's': shell_error(MSG_NO_HISTORY); return -1;
            case 'u':   // without a digit, standard output
                o->fd = 1;
                if (p[1] >= '0' && p[1] <= '9')
                    o->fd = *++p - '0';
                break;
            case '?': return -usage(0);
            default: return -usage(*p);
            }
        }
    }
    return i;
}

// Writes one escape's bytes; false after \c.
static bool put_escape(FILE *out, const char *&p)
{
    char c = *p++;
    switch (c) {
    case '0': {
        int value = 0;
        for (int n = 0; n < 3 && *p >= '0' && *p <= '7'; n++)
            value = value * 8 + (*p++ - '0');
        putc(value, out);
        return true;
    }
    case '\\': putc('\\', out); return true;
    case 'a': putc('\a', out); return true;
    case 'b': putc('\b', out); return true;
    case 'c': return false;
    case 'f': putc('\f', out); return true;
    case 'n': putc('\n', out); return true;
    case 'r': putc('\r', out); return true;
    case 't': putc('\t', out); return true;
    case 'v': putc('\v', out); return true;
    default:
        putc('\\', out);
        p--;
        return true;
    }
}

static void put_text(FILE *out, const char *text, bool raw)
{
    for (const char *p = text; *p && !control_state;) {
        if (*p == '\\' && !raw) {
            p++;
            if (!*p) {
                putc('\\', out);
                break;
            }
            if (!put_escape(out, p))
                return;
            continue;
        }
        putc(*p++, out);
    }
}

static FILE *output_stream(int fd)
{
    if (fd == 1 && !fd_redirected(1))
        return stdout;
    int copy = dup(fd);
    FILE *f = copy >= 0 ? fdopen(copy, "w") : nullptr;
    if (!f && copy >= 0)
        close(copy);
    return f;
}

int print_builtin(int argc, char **argv)
{
    PrintOptions o;
    int first = 1;
    if (strcmp(argv[0], "echo") != 0) {
        first = scan_options(argv, &o);
        if (first < 0)
            return -first;
    }
    FILE *out = output_stream(o.fd);
    if (!out) {
        shell_error(MSG_PRINT_BAD_FD, o.fd);
        return 1;
    }
    workbuf_set("");
    for (int i = first; argv[i]; i++) {
        if (i > first)
            workbuf_append(" ");
        workbuf_append(argv[i]);
    }
    if (o.newline)
        workbuf_append("\n");
    char *text = save_string(work_buffer.data);
    // Any descriptor but the shell's own standard output may be standard
    // error, which the printer on other threads writes too.  The
    // co-process's pipe is not, and a write there may wait for the child.
    bool shared = out != stdout && o.fd != coproc_fds[0];
    if (shared)
        stderr_hold();
    put_text(out, text, o.raw);
    free(text);
    int status = fflush(out) == 0 ? 0 : 1;
    if (shared)
        stderr_release();
    if (ferror(out)) {
        shell_error(MSG_WRITING);
        status = 1;
    }
    if (out != stdout)
        fclose(out);
    else
        clearerr(stdout);
    return status;
}
