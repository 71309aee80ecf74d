// ed and red: start-up, the command loop and the question-mark protocol.
// Every error prints "?" (and its message in help mode); it ends ed when
// commands come from a regular file and returns to the loop otherwise.
#include "ed.h"
#include <errno.h>
#include <locale.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>
#include <rt/console.h>
#include <rt/message.h>
#include <rt/path.h>
#include <rt/report.h>
#include <rt/stdio.h>

static int ed_reporter(const char *format, va_list args);
ErrorHook error_hook = ed_reporter;

Editor ed;
GlobalWalk walk;
volatile sig_atomic_t interrupt_seen;
static jmp_buf recovery;
static char stdout_buffer[1024];

static const char usage_text[] = "0##Usage:  ed [-p prompt] [-bTsx] [file]\n"
                                 "       red [-p prompt] [-bTsx] [file]\n";

[[noreturn]] void quit_editor(int status)
{
    fflush(stdout);
    pages_close();
    exit(status | ed.sticky_error);
}

static void remember_error(const char *text)
{
    strncpy(ed.last_error, text, sizeof ed.last_error - 1);
    ed.last_error[sizeof ed.last_error - 1] = 0;
}

[[noreturn]] static void recover(void)
{
    walk.running = false;
    if (!ed.interactive)
        quit_editor(1);
    fflush(stdout);
    longjmp(recovery, 1);
}

[[noreturn]] void ederror(const char *message)
{
    fputs("?\n", stdout);
    ed.sticky_error = 1;
    remember_error(message_text(message));
    if (ed.help_mode)
        printf("%s\n", ed.last_error);
    recover();
}

[[noreturn]] void file_error(const char *name, int error)
{
    fputs("?\n", stdout);
    ed.sticky_error = 1;
    remember_error(strerror(error));
    if (ed.help_mode)
        printf(message_text(M_FILE), name, ed.last_error);
    recover();
}

// The scratch file is the buffer: without it there is nothing to go back to.
[[noreturn]] void temp_error(void)
{
    fputs("?\n", stdout);
    printf("%s\n", message_text(M_TEMP));
    ed.sticky_error = 1;
    quit_editor(1);
}

// The handler runs on the console control thread: it only leaves a note,
// which the main thread acts on between steps.
static void on_interrupt(int)
{
    interrupt_seen = 1;
}

// A console read that Ctrl-C ended may return before the handler has run.
static void note_interrupted_read(FILE *f)
{
    if (ferror(f) && errno == EINTR)
        interrupt_seen = 1;
}

void check_interrupt(void)
{
    if (!interrupt_seen)
        return;
    interrupt_seen = 0;
    clearerr(stdin);
    fputs("?\n", stdout);
    ed.sticky_error = 1;
    remember_error(message_text(M_INTERRUPT));
    printf("%s\n", ed.last_error);
    walk.running = false;
    fflush(stdout);
    longjmp(recovery, 1);
}

static void report(const char *format, va_list args)
{
    fflush(stdout);
    int error = errno;
    // The "!" asking for the system's error text follows the catalogue tag.
    const char *text = message_text(format);
    bool with_errno = *text == '!';
    text += with_errno;
    fprintf(stderr, "%s: ", program_name);
    vfprintf(stderr, text, args);
    if (with_errno) {
        const char *why = strerror(error);
        if (why && *why)
            fprintf(stderr, ": %s", why);
        else
            fprintf(stderr, ": error %d", error);
    }
    fputc('\n', stderr);
}

// The runtime's own reports end ed; the editor's warnings go on.
static int ed_reporter(const char *format, va_list args)
{
    report(format, args);
    quit_editor(1);
}

void warning(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    report(format, ap);
    va_end(ap);
    ed.sticky_error = 1;
}

// One line of standard input without its newline; *more is set when the
// line was longer than the buffer and the rest is still to be read.  A NUL
// ends the input, except in text, where it cuts the line as a NUL in a
// file does: what follows it must not be taken for commands.
static bool read_stdin_line(char *buf, int size, bool *more, bool text)
{
    int status = read_line_status(buf, size, stdin);
    note_interrupted_read(stdin);
    check_interrupt();
    *more = false;
    if (status == LINE_NUL && text) {
        int c;
        while ((c = getc(stdin)) != EOF && c != '\n')
            ;
        warning("0##%d line(s) cut at a carriage return, Ctrl-Z or NUL byte", 1);
        return true;
    }
    if (status == LINE_EOF || status == LINE_NUL || status == LINE_ERROR) {
        clearerr(stdin);
        return false;
    }
    size_t n = strlen(buf);
    if (n && buf[n - 1] == '\n') {
        buf[n - 1] = 0;
    } else if (status == LINE_FULL) {
        // A line that fills the buffer exactly still has its newline to come.
        int c = getc(stdin);
        if (c != '\n' && c != EOF) {
            ungetc(c, stdin);
            *more = true;
        }
    }
    return true;
}

// A line of commands or text from the running global command's list, or
// from standard input.
bool read_input_line(char *buf, int size)
{
    if (walk.running && walk.list) {
        if (!walk.cursor)
            return false;
        const char *nl = strchr(walk.cursor, '\n');
        size_t n = nl ? (size_t)(nl - walk.cursor) : strlen(walk.cursor);
        if (n > (size_t)size - 1)
            n = (size_t)size - 1;
        memcpy(buf, walk.cursor, n);
        buf[n] = 0;
        walk.cursor = nl ? nl + 1 : nullptr;
        return true;
    }
    bool more;
    if (!read_stdin_line(buf, size, &more, false))
        return false;
    if (more) {
        int c;
        while ((c = getc(stdin)) != EOF && c != '\n')
            ;
        ederror(M_INPUT_LONG);
    }
    return true;
}

bool read_text_line(char *buf, int size, bool *more)
{
    *more = false;
    if (walk.running && walk.list)
        return read_input_line(buf, size);
    return read_stdin_line(buf, size, more, true);
}

static bool input_is_interactive(void)
{
    struct stat st;
    if (isatty(0) || fstat(0, &st) != 0)
        return true;
    return !S_ISREG(st.st_mode);
}

static void terminal_size(void)
{
    int rows = 25, cols = 80;
    console_size(&rows, &cols);
    ed.page_rows = rows > 3 ? rows - 3 : rows;
    ed.width = cols > 2 ? cols - 2 : cols;
}

static void first_pass_setup(const char *file)
{
    lines_setup();
    pages_setup(ed.small_pages ? PAGES_SMALL : PAGES_BIG);
    ed.interactive = input_is_interactive();
    struct sigaction sa = {}, old = {};
    sigaction(SIGINT, nullptr, &old);
    if (old.sa_handler != SIG_IGN) {
        sa.sa_handler = on_interrupt;
        sigaction(SIGINT, &sa, nullptr);
    }
    signal(SIGQUIT, SIG_IGN);
    // A command that stops reading must not end ed with the buffer unsaved:
    // the write fails and is reported instead.
    signal(SIGPIPE, SIG_IGN);
    terminal_size();
    if (file)
        edit_file(file, true);
}

// One turn: the prompt, then an empty command, "&" or a command line.
static void command_turn(void)
{
    if (ed.prompting) {
        fputs(ed.prompt, stdout);
        fflush(stdout);
    }
    int c = getc(stdin);
    if (c == EOF)
        note_interrupted_read(stdin);
    check_interrupt();
    if (c == EOF || c == 0) {
        clearerr(stdin);
        docommand("q", true);
        return;
    }
    if (c == '\n') {
        docommand("", true);
        return;
    }
    if (c == '&') {
        int next = getc(stdin);
        if (next == '\n') {
            printf("%s\n", ed.command_line);
            char line[COMMAND_MAX + 1];
            strcpy(line, ed.command_line);
            docommand(line, true);
            return;
        }
        if (next != EOF)
            ungetc(next, stdin);
        ed.command_line[0] = '&';
        char rest[COMMAND_MAX];
        if (!read_input_line(rest, (int)sizeof rest - 1))
            rest[0] = 0;
        strcpy(ed.command_line + 1, rest);
    } else {
        ungetc(c, stdin);
        char line[COMMAND_MAX + 1];
        if (!read_input_line(line, COMMAND_MAX)) {
            docommand("q", true);
            return;
        }
        strcpy(ed.command_line, line);
    }
    char line[COMMAND_MAX + 1];
    strcpy(line, ed.command_line);
    docommand(line, true);
}

static void usage(void)
{
    fputs(message_text(usage_text), stderr);
    exit(2);
}

int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    char *name = command_name(argv[0]);
    program_name = name && *name ? name : "ed";
    ed.restricted = program_name[0] == 'r' || program_name[0] == 'R';
    ed.prompt = "*";
    int c;
    while ((c = getopt(argc, argv, "-bp:rTsHx")) != -1) {
        switch (c) {
        case 'b': ed.small_pages = true; break;
        case 'p': ed.prompt = optarg; ed.prompting = true; break;
        case 's': ed.quiet = true; break;
        case 'H': ed.help_mode = true; break;
        case 'T': case 'r': ed.binary_write = true; break;
        case 'x': ed.key_set = true; break;
        case '-': ed.quiet = true; break;
        default: usage();
        }
    }
    if (argc - optind > 1) {
        fputs(message_text(M_ONE_FILE), stderr);
        usage();
    }
    setvbuf(stdout, stdout_buffer, _IOLBF, sizeof stdout_buffer);
    const char *file = optind < argc ? argv[optind] : nullptr;
    static bool started;
    if (setjmp(recovery) == 0 && !started) {
        started = true;
        if (ed.key_set)
            ask_key();
        first_pass_setup(file);
    }
    started = true;
    for (;;)
        command_turn();
}
