// File names, the file commands (e E f r w W wq q Q), the shell escape and
// encryption: with a key set every file passes through the outside crypt
// program, started directly with "-t" and the key as its arguments.
#include "ed.h"
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/path.h>
#include <rt/proc.h>
#include <rt/stdio.h>

static const char key_prompt[] = "Enter file encryption key: ";

// A stream a file command reads or writes, and how to close it.
struct Channel {
    FILE *stream;
    bool pipe;
    bool crypt;            // a crypt that fails leaves the file unfinished
    const char *name;
};

// Windows' device names, which name a device in any folder and with any
// extension.
static bool device_name(const char *name)
{
    static const char *const devices[] = { "con", "prn", "aux", "nul", "conin$", "conout$", "clock$" };
    size_t stem = strcspn(name, ".");
    while (stem && (name[stem - 1] == ' ' || name[stem - 1] == '.'))
        stem--;
    char low[8];
    if (stem >= sizeof low)
        return false;
    for (size_t i = 0; i < stem; i++)
        low[i] = (char)tolower((unsigned char)name[i]);
    low[stem] = 0;
    for (const char *d : devices)
        if (strcmp(low, d) == 0)
            return true;
    return stem == 4 && (strncmp(low, "com", 3) == 0 || strncmp(low, "lpt", 3) == 0) &&
           low[3] >= '1' && low[3] <= '9';
}

// red keeps to the current folder: no separators, drive letters, streams,
// dot names or devices.
bool restricted_name(const char *name)
{
    if (name[0] == '!' || name[0] == '.')
        return true;
    for (const char *s = name; *s; s++)
        if (is_path_separator(*s) || *s == ':')
            return true;
    return device_name(name);
}

// The operand of a file command: after a blank, to the end of the line.
// Null when none is given.
static const char *name_operand(const char *&p)
{
    if (!*p)
        return nullptr;
    if (*p != ' ' && *p != '\t')
        ederror(M_NEED_SPACE);
    skip_blanks(p);
    const char *name = p;
    p += strlen(p);
    if (!*name)
        ederror(M_BAD_NAME);
    if (strlen(name) > NAME_MAX_CHARS)
        ederror(M_NAME_LONG);
    if (ed.restricted && restricted_name(name))
        ederror(M_RESTRICTED);
    return name;
}

static void remember_name(const char *name, bool always)
{
    if (name[0] == '!')
        return;
    if (always || !ed.file_name[0])
        strcpy(ed.file_name, name);
}

static const char *name_or_remembered(const char *name)
{
    if (name)
        return name;
    if (!ed.file_name[0])
        ederror(M_NO_NAME);
    return ed.file_name;
}

// crypt between ed and the file: the file on the child's standard input
// (reading) or output (writing), the plain text through a pipe.  No
// command interpreter sees the key or the name.
static FILE *crypt_open(const char *name, bool reading)
{
    const char *list = getenv("PATH");
    if (!list)
        list = getenv("Path");
    char *path = search_program("crypt", list ? list : "");
    if (!path)
        file_error("crypt", errno ? errno : ENOENT);
    int fd = reading ? open(name, O_RDONLY) : open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        int err = errno;
        free(path);
        file_error(name, err);
    }
    int std_fd = reading ? 0 : 1;
    fflush(stdout);
    int saved = fcntl(std_fd, F_DUPFD, 3);
    char *argv[] = { (char *)"crypt", (char *)"-t", ed.key, nullptr };
    FILE *f = nullptr;
    int err = 0;
    if (dup2(fd, std_fd) >= 0) {
        f = popen_argv(reading ? "r" : "w", path, argv);
        err = errno;
    } else {
        err = errno;
    }
    if (saved >= 0) {
        dup2(saved, std_fd);
        close(saved);
    }
    close(fd);
    free(path);
    if (!f)
        file_error(name, err);
    return f;
}

static void binary_stream(FILE *f)
{
    f->flags &= ~F_TEXT;
}

static Channel open_channel(const char *name, char mode)
{
    Channel ch = { nullptr, false, false, name };
    bool reading = mode == 'r';
    if (name[0] == '!') {
        fflush(stdout);
        ch.stream = popen(name + 1, reading ? "r" : "w");
        ch.pipe = true;
    } else if (ed.key_set) {
        ch.stream = crypt_open(name, reading);
        ch.pipe = ch.crypt = true;
    } else {
        const char *how = reading ? "rb" : mode == 'a' ? (ed.binary_write ? "ab" : "a")
                                                       : (ed.binary_write ? "wb" : "w");
        ch.stream = fopen(name, how);
    }
    if (!ch.stream)
        file_error(name, errno);
    if (reading || ed.binary_write)
        binary_stream(ch.stream);
    return ch;
}

// Gives 0, or the errno of a failed close or of a crypt that failed.  A
// command's own status is its business, as a shell's would be.
static int close_channel(Channel &ch)
{
    errno = 0;
    if (!ch.pipe)
        return fclose(ch.stream) == 0 ? 0 : (errno ? errno : EIO);
    int status = pclose(ch.stream);
    if (status == -1)
        return errno ? errno : EIO;
    return ch.crypt && status != 0 ? EIO : 0;
}

void edit_file(const char *name, bool start_up)
{
    if (start_up && strlen(name) > NAME_MAX_CHARS)
        ederror(M_NAME_LONG);
    if (start_up && ed.restricted && restricted_name(name))
        ederror(M_RESTRICTED);
    remember_name(name, true);
    Channel ch = open_channel(name, 'r');
    lines_reset();
    ed.modified = 0;
    bool full;
    long bytes = read_whole_file(fileno(ch.stream), &full);
    int err = close_channel(ch);
    set_current_line((int)line_count());
    check_interrupt();
    if (full)
        ederror(M_RANGE);
    if (err)
        file_error(name, err);
    if (!ed.quiet)
        printf("%ld\n", bytes);
}

static bool warn_unsaved(bool &warned)
{
    if (ed.modified && !warned && !ed.quiet) {
        warned = true;
        ederror(M_NOT_SAVED);
    }
    return false;
}

static void edit_command(const char *&p, bool forced)
{
    const char *name = name_operand(p);
    if (!forced)
        warn_unsaved(ed.warned_edit);
    edit_file(name_or_remembered(name), false);
}

// Lines of a file after line `after`: CR LF and LF end lines, a lone CR,
// Ctrl-Z or NUL cuts the line's text, a longer line becomes several.
static void read_command(const char *&p)
{
    const char *name = name_or_remembered(name_operand(p));
    remember_name(name, false);
    Channel ch = open_channel(name, 'r');
    bool was_empty = line_count() == 0;
    static char line[LINE_MAX_BYTES + 1];
    int at = ed.second;
    size_t n = 0;
    unsigned long bytes = 0;
    long cut = 0;
    bool cut_here = false;
    bool full = false;
    while (!interrupt_seen) {
        int c = getc(ch.stream);
        if (c == EOF)
            break;
        bytes++;
        if (c == 13) {
            int next = getc(ch.stream);
            if (next == '\n') {
                bytes++;
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, ch.stream);
            }
        }
        if (c == '\n' || n == LINE_MAX_BYTES) {
            if (line_count() >= LINE_LIMIT) {
                full = true;
                break;
            }
            line_insert(at++, append_line(line, n));
            n = 0;
            cut_here = false;
            if (c == '\n')
                continue;
        }
        if (c == 13 || c == 26 || c == 0) {
            c = 0;
            if (!cut_here) {
                cut_here = true;
                cut++;
            }
        }
        line[n++] = (char)c;
    }
    if (n && !full && !interrupt_seen) {
        if (line_count() >= LINE_LIMIT)
            full = true;
        else
            line_insert(at++, append_line(line, n));
    }
    bool failed = ferror(ch.stream) != 0;
    int err = close_channel(ch);
    if (at > ed.second) {
        set_current_line(at);
        if (!was_empty)
            ed.modified++;
    }
    check_interrupt();
    if (full)
        ederror(M_RANGE);
    if (failed || err)
        file_error(name, err ? err : EIO);
    if (cut)
        warning("0##%d line(s) cut at a carriage return, Ctrl-Z or NUL byte", (int)cut);
    if (!ed.quiet)
        printf("%lu\n", bytes);
}

static void write_command(const char *&p, char mode, bool then_quit)
{
    const char *name = name_or_remembered(name_operand(p));
    remember_name(name, false);
    int count = (int)line_count();
    if (count) {
        check_line(ed.first);
        check_line(ed.second);
        if (ed.first > ed.second)
            ederror(M_RANGE);
    }
    Channel ch = open_channel(name, mode);
    static char line[LINE_MAX_BYTES + 1];
    long bytes = 0;
    for (int n = ed.first; count && n <= ed.second; n++) {
        fetch_line(n, line);
        size_t len = strlen(line);
        fwrite(line, 1, len, ch.stream);
        putc('\n', ch.stream);
        bytes += (long)len + 1;
    }
    bool failed = ferror(ch.stream) != 0;
    int err = close_channel(ch);
    if (failed || err)
        file_error(name, err ? err : EIO);
    if (name[0] != '!' && (count == 0 || (ed.first == 1 && ed.second == count)))
        ed.modified = 0;
    if (!ed.quiet)
        printf("%ld\n", bytes);
    if (then_quit)
        quit_editor(0);
}

static void quit_command(void)
{
    warn_unsaved(ed.warned_quit);
    quit_editor(0);
}

void file_command(char letter, const char *&p)
{
    switch (letter) {
    case 'e': edit_command(p, false); break;
    case 'E': edit_command(p, true); break;
    case 'f': {
        const char *name = name_operand(p);
        if (name && name[0] == '!')
            ederror(M_REDIRECTION);
        if (name)
            remember_name(name, true);
        printf("%s\n", ed.file_name);
        break;
    }
    case 'r': read_command(p); break;
    case 'w':
        if (*p == 'q') {
            p++;
            write_command(p, 'w', true);
        } else {
            write_command(p, 'w', false);
        }
        break;
    case 'W': write_command(p, 'a', false); break;
    case 'q': quit_command(); break;
    case 'Q': quit_editor(0);
    }
}

// "!!" repeats the previous command; "%" stands for the remembered name
// and "\%" for a "%".
void shell_escape(const char *&p)
{
    bool show = false;
    char command[COMMAND_MAX + 1];
    if (*p == '!') {
        if (p[1])
            ederror(M_SUFFIX);
        if (!ed.have_shell_command)
            ederror("0##No previous command");
        strcpy(command, ed.shell_command);
        show = true;
    } else {
        size_t n = 0;
        for (const char *s = p; *s; s++) {
            const char *piece = s;
            size_t len = 1;
            if (s[0] == '\\' && s[1] == '%') {
                piece = ++s;
            } else if (*s == '%') {
                if (!ed.file_name[0])
                    ederror(M_NO_NAME);
                piece = ed.file_name;
                len = strlen(piece);
                show = true;
            }
            if (n + len > COMMAND_MAX)
                len = COMMAND_MAX - n;
            memcpy(command + n, piece, len);
            n += len;
        }
        command[n] = 0;
    }
    p += strlen(p);
    if (ed.restricted && command[0])
        ederror(M_RESTRICTED);
    strcpy(ed.shell_command, command);
    ed.have_shell_command = true;
    if (show)
        printf("%s\n", command);
    fflush(stdout);
    fflush(stderr);
    if (system(command) == -1)
        ederror(M_SHELL_FAILED);
    if (!ed.quiet)
        fputs("!\n", stdout);
}

void ask_key(void)
{
    fflush(stdout);
    const char *answer = getpass(key_prompt);
    ed.key_set = answer && *answer;
    memset(ed.key, 0, sizeof ed.key);
    if (ed.key_set)
        strncpy(ed.key, answer, KEY_MAX);
}
