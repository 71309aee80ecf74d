// uncompress (also zcat): decompresses LZW (.Z) and gzip (.gz) files in
// place.  The output takes the input's name without its suffix and the
// input's mode, owner, group and times; then the input is removed.
//
// Nothing is created, truncated or removed until the input is known to be
// in a compressed format, and a file whose data turns out to be corrupt
// leaves its input untouched and no output behind.
#include "write_all.h"
#include "zread.h"
#include <errno.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <rt/dir.h>
#include <rt/fileops.h>
#include <rt/message.h>
#include <rt/path.h>
#include <rt/regex.h>
#include <rt/report.h>
#include <rt/signal.h>
#include <rt/stat.h>
#include <rt/stdio.h>

// A runtime report ends the program.
ErrorHook error_hook = fatal_message;

enum { NAME_MAX_PATH = 260, COPY_SIZE = 32768, FRONT_LINE_MAX = 1024 };

static struct {
    const char *stdin_name;
    int to_stdout;           // -c, and once more under the name zcat
    bool force;
    bool verbose;
    bool front_coded;
    int version;
    bool interactive;

    const char *in_name;
    FILE *in;
    char *out_name;          // the output file while it may still be removed
    FILE *out;
    bool rename_over;        // the output is a temporary name for the input's
    bool write_error;
    int status;
} uc;

// --- clean-up ---------------------------------------------------------------

static void remove_output(void)
{
    if (uc.out && uc.out != stdout) {
        fclose(uc.out);
        if (uc.out_name)
            unlink(uc.out_name);
    }
    uc.out = nullptr;
}

static void on_interrupt(int sig)
{
    remove_output();
    exit_by_signal(sig);
}

static void on_fault(int)
{
    remove_output();
    _exit(1);
}

RT_NORETURN static void fail_exit(void)
{
    remove_output();
    exit(1);
}

static void print_stream_error(void)
{
    const char *text = zread_error_text();
    fprintf(stderr, message_text("0##%s: %s: %s\n"), program_name, uc.in_name,
            message_text(text ? text : "641##unknown error"));
}

// --- input ------------------------------------------------------------------

static int read_input(void *buf, int count)
{
    size_t n = fread(buf, 1, (size_t)count, uc.in);
    if (n == 0 && ferror(uc.in)) {
        warn_errno(message_text("741##reading file \"%s\""), uc.in_name);
        fail_exit();
    }
    return (int)n;
}

static bool is_suffix(const char *dot)
{
    return dot && (strcasecmp(dot, ".gz") == 0 || strcasecmp(dot, ".Z") == 0);
}

// The last "." of the last path component, or NULL.
static const char *last_dot(const char *name)
{
    return strrchr(path_base_name(name), '.');
}

// The input's name: the operand, or the operand with ".Z" or ".gz" when
// only that exists; a given suffix is dropped when only the plain name
// exists.  The result has room for the suffix.
static char *input_name(const char *operand)
{
    size_t len = strlen(operand);
    char *name = (char *)malloc(len + 4);
    if (!name) {
        warn_errno("%s", message_text("214##cannot allocate buffer"));
        exit(1);
    }
    memcpy(name, operand, len + 1);
    if (volume_case_fold(name) != VOLUME_FOLDS_CASE) {
        const char *dot = last_dot(name);
        if (!is_suffix(dot)) {
            strcpy(name + len, ".Z");
            if (!path_exists(name))
                strcpy(name + len, ".gz");
            if (!path_exists(name))
                name[len] = '\0';
        } else if (!path_exists(name)) {
            size_t cut = (size_t)(dot - name);
            char saved = name[cut];
            name[cut] = '\0';
            if (!path_exists(name))
                name[cut] = saved;
        }
    }
    if (char *spelled = on_disk_name(name)) {
        free(name);
        name = spelled;
    }
    return name;
}

// --- output naming ----------------------------------------------------------

// The output's name, or NULL after a message.  A name with a compressed
// suffix loses it, whatever the volume; a name without one is decompressed
// into a temporary file beside it, which then replaces it.
static char *output_name(const char *in_name)
{
    const char *dot = last_dot(in_name);
    uc.rename_over = false;
    if (is_suffix(dot)) {
        size_t n = (size_t)(dot - in_name);
        char *out = (char *)malloc(n + 1);
        if (!out) {
            warn_errno("%s", message_text("214##cannot allocate buffer"));
            return nullptr;
        }
        memcpy(out, in_name, n);
        out[n] = '\0';
        return out;
    }
    char *temp = tempnam(nullptr, "cm$");
    if (!temp) {
        fprintf(stderr, message_text("232##%s: unable to create tempfile name"), program_name);
        fputc('\n', stderr);
        return nullptr;
    }
    const char *base = path_base_name(temp);
    size_t dir_len = (size_t)(path_base_name(in_name) - in_name);
    size_t total = dir_len + strlen(base);
    if (total >= NAME_MAX_PATH) {
        fprintf(stderr, message_text("233##%s: tempfile path name too long\n"), program_name);
        free(temp);
        return nullptr;
    }
    char *out = (char *)malloc(total + 1);
    if (!out) {
        warn_errno("%s", message_text("214##cannot allocate buffer"));
        free(temp);
        return nullptr;
    }
    memcpy(out, in_name, dir_len);
    strcpy(out + dir_len, base);
    free(temp);
    uc.rename_over = true;
    return out;
}

// Opens the output; false (status 1) when it exists and may not be
// overwritten, or cannot be opened.
static bool open_output(const char *name)
{
    // A link between the two names (foo a symbolic link to foo.gz, say)
    // would make opening the output truncate the input; -f does not
    // change that.
    if (same_file(name, uc.in_name)) {
        fprintf(stderr, message_text("0##%s: %s is the same file as %s: unchanged\n"),
                program_name, name, uc.in_name);
        return false;
    }
    if (!uc.force && path_exists(name)) {
        bool yes = false;
        if (uc.interactive) {
            fprintf(stderr, message_text("2711##%s already exists; do you wish to overwrite (y or n)?"),
                    name);
            fflush(stderr);
            char answer[52];
            if (!fgets(answer, 51, stdin))
                exit(1);
            answer[strcspn(answer, "\r\n")] = '\0';
            yes = match_yes_no(answer) == 1;
        }
        if (!yes) {
            fprintf(stderr, message_text("2715##%s already exists; not overwritten\n"), name);
            return false;
        }
    }
    uc.out = fopen(name, "wb");
    if (!uc.out) {
        warn_errno(message_text("219##output file \"%s\""), name);
        return false;
    }
    return true;
}

// --- copying ----------------------------------------------------------------

// Plain data: returns false after a decompression error (reported).
static bool copy_data(void)
{
    static unsigned char buf[COPY_SIZE];
    for (;;) {
        int n = zread_read(buf, COPY_SIZE);
        if (n < 0) {
            print_stream_error();
            return false;
        }
        if (n == 0)
            return true;
        if (!uc.write_error && !write_all(fileno(uc.out), buf, (size_t)n))
            uc.write_error = true;
    }
}

// Front-coded lines: a count of characters shared with the previous line
// (its newline counted), then the rest of the line through its newline.
static bool copy_front_coded(void)
{
    static unsigned char buf[COPY_SIZE];
    int have = 0, pos = 0;
    auto next = [&](void) -> int {
        if (pos == have) {
            have = zread_read(buf, COPY_SIZE);
            pos = 0;
            if (have <= 0)
                return have < 0 ? -2 : -1;
        }
        return buf[pos++];
    };
    static char prev[FRONT_LINE_MAX + 2], line[FRONT_LINE_MAX + 2];
    size_t prev_len = 0;
    for (;;) {
        int count = next();
        if (count == -1)
            return true;
        if (count == -2) {
            print_stream_error();
            return false;
        }
        if ((size_t)count > prev_len) {
            fprintf(stderr, message_text("2710##%s: file \"%s\": Incorrect format for -D option\n"),
                    program_name, uc.in_name);
            fail_exit();
        }
        size_t len = (size_t)count;
        memcpy(line, prev, len);
        if (len && line[len - 1] == '\n')
            len--;
        int c;
        while ((c = next()) >= 0 && c != '\n')
            if (len < FRONT_LINE_MAX)
                line[len++] = (char)c;
        if (c == -2) {
            print_stream_error();
            return false;
        }
        line[len++] = '\n';
        line[len] = '\0';
        if (fputs(line, uc.out) == EOF)
            uc.write_error = true;
        memcpy(prev, line, len + 1);
        prev_len = len;
        if (c == -1)
            return true;
    }
}

// --- one file ---------------------------------------------------------------

static void copy_attributes(const char *out, const struct stat *st)
{
    if (chmod(out, st->st_mode & 07777) != 0)
        warn_errno("%s", out);
    // Owner ids are real only when stat was asked for them; otherwise they
    // are 0 and would name no account.
    if ((stat_options & (STAT_UID | STAT_GID)) == (STAT_UID | STAT_GID) && st->st_uid > 0
        && st->st_gid > 0)
        chown(out, st->st_uid, st->st_gid);
    struct utimbuf times = { st->st_atime, st->st_mtime };
    utime(out, &times);
}

static void decompress(const char *operand)
{
    bool from_stdin = !operand || strcmp(operand, "-") == 0;
    char *name = nullptr;
    struct stat st;
    uc.write_error = false;
    uc.rename_over = false;
    uc.out_name = nullptr;
    if (from_stdin) {
        uc.in_name = uc.stdin_name;
        uc.in = stdin;
        stdin->flags &= ~F_TEXT;
    } else {
        name = input_name(operand);
        uc.in_name = name;
        uc.in = fopen(name, "rb");
        if (!uc.in) {
            warn_errno("%s", name);
            uc.status = 1;
            free(name);
            return;
        }
        bool skip = true;
        if (stat(name, &st) != 0)
            fprintf(stderr, message_text("234##%s: can't stat file\n"), program_name);
        else if (!S_ISREG(st.st_mode))
            fprintf(stderr, message_text("235##%s: %s not a regular file: unchanged\n"),
                    program_name, name);
        else if (st.st_nlink > 1)
            fprintf(stderr, message_text("229##%s: %s has %d other links: unchanged\n"),
                    program_name, name, st.st_nlink - 1);
        else
            skip = false;
        if (skip) {
            fclose(uc.in);
            free(name);
            uc.status = 1;
            return;
        }
    }
    setvbuf(uc.in, nullptr, _IOFBF, COPY_SIZE);

    // The format first: nothing is created for data that is not compressed.
    int r = zread_open(read_input);
    if (r != 1) {
        print_stream_error();
        if (!from_stdin)
            fclose(uc.in);
        free(name);
        if (r == 0) {
            uc.status = 1;
            return;
        }
        exit(1);
    }

    bool to_stdout = uc.to_stdout || from_stdin;
    if (to_stdout) {
        uc.out = stdout;
        stdout->flags &= ~F_TEXT;
        fflush(stdout);
    } else {
        char *out = output_name(name);
        if (!out || !open_output(out)) {
            zread_close(0);
            fclose(uc.in);
            free(out);
            free(name);
            uc.status = 1;
            return;
        }
        uc.out_name = out;
    }

    bool ok = uc.front_coded ? copy_front_coded() : copy_data();
    if (!ok) {
        zread_close(0);
        fail_exit();
    }
    zread_close(0);

    if (!from_stdin && fclose(uc.in) != 0) {
        warn_errno("%s", uc.in_name);
        uc.status = 1;
    }
    if (fflush(uc.out) != 0 || ferror(uc.out))
        uc.write_error = true;

    if (to_stdout) {
        if (uc.write_error) {
            warn_errno("%s", message_text("2961##output file \"[standard output]\""));
            uc.status = 1;
        } else if (uc.verbose) {
            fprintf(stderr, message_text("2199##uncompressed %s ...\n"), uc.in_name);
        }
        uc.out = nullptr;
        free(name);
        return;
    }

    bool closed = fclose(uc.out) == 0;
    uc.out = nullptr;
    if (uc.write_error || !closed) {
        warn_errno(message_text("219##output file \"%s\""), uc.out_name);
        unlink(uc.out_name);
        uc.status = 1;
    } else {
        copy_attributes(uc.out_name, &st);
        if (uc.rename_over) {
            if (rename(uc.out_name, name) != 0) {
                warn_errno("%s", message_text("220##tempfile"));
                unlink(uc.out_name);
                uc.status = 1;
            }
        } else if (unlink(name) != 0) {
            warn_errno("%s", name);
            uc.status = 1;
        }
        if (uc.verbose)
            fprintf(stderr, message_text("2199##uncompressed %s ...\n"), uc.in_name);
    }
    free(uc.out_name);
    uc.out_name = nullptr;
    free(name);
}

int main(int argc, char **argv)
{
    setlocale(LC_MESSAGES, "");
    program_name = command_name(argv[0]);
    if (!program_name)
        program_name = "uncompress";
    uc.stdin_name = message_text("177##[standard input]");
    // The true link count, and the owner and group ids, so that the output
    // can receive the input's owner and group.
    stat_options |= STAT_LINKS | STAT_UID | STAT_GID;
    if (strcmp(program_name, "zcat") == 0)
        uc.to_stdout++;

    sighandler_t old = signal(SIGINT, SIG_IGN);
    signal(SIGINT, old);
    if (old != SIG_IGN) {
        catch_signal(on_interrupt);
        signal(SIGSEGV, on_fault);
        uc.interactive = isatty(0) != 0;
    }

    int c;
    while ((c = getopt(argc, argv, "DdvVfc")) != -1) {
        switch (c) {
        case 'c': uc.to_stdout++; break;
        case 'd': break;
        case 'f': uc.force = true; break;
        case 'v': uc.verbose = true; break;
        case 'V': uc.version++; break;
        case 'D': uc.front_coded = true; break;
        default:
            fprintf(stderr, message_text("231##Usage: %s [-cfvDV] [file]\n"), program_name);
            return 1;
        }
    }
    if (uc.version)
        fprintf(stderr, message_text("218##%s version 2.4\n"), program_name);
    if (optind == argc)
        decompress(nullptr);
    for (int i = optind; i < argc; i++)
        decompress(argv[i]);
    return uc.status;
}
