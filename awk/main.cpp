// awk's main: the start-up symbols, the command line, ARGV, then parsing
// and running the program.
#include "awk.h"
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>

extern int awk_running;
[[noreturn]] void runprogram(char **envp);

namespace {

const char usage_text[] =
    "3275##Usage: awk [-f scriptfile] [-Fc] [-v var=val] [script] [var=val ...] [file ...]\n";

[[noreturn]] void command_line_error(const char *tagged, int status)
{
    fputs(message_text(tagged), stderr);
    exit(status);
}

[[noreturn]] void usage(const char *unknown)
{
    if (unknown)
        fprintf(stderr, message_text("3924##Unknown option \"-%s\"\n"), unknown);
    fputs(message_text(usage_text), stderr);
    exit(2);
}

void assign_command_line(const char *arg)
{
    // Any other name would make a variable that looks like an element
    // ("a]x") without being one of a's: for-in misses it, delete corrupts.
    if (!is_operand_assignment(arg))
        return;
    const char *eq = strchr(arg, '=');
    ValueNode *v = findsymbol_n(arg, (size_t)(eq - arg), 0);
    size_t len;
    const char *text = convert_escapes(eq + 1, &len);
    char *copy = awk_strndup(text, len);
    setvalue(v, copy, len, classify(copy, len));
    free(copy);
}

struct Options {
    const char **files;
    int file_count;
};

// Options by hand: a cluster of letters per argument; -F takes the rest
// of its argument, -f and -v the next one and the cluster goes on.
int read_options(int argc, char **argv, Options *o)
{
    o->files = (const char **)awk_alloc((size_t)argc * sizeof *o->files);
    o->file_count = 0;
    int i = 1;
    for (; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-' || a[1] == 0)
            break;
        if (strcmp(a, "--") == 0)
            return i + 1;
        for (const char *p = a + 1; *p; p++) {
            if (*p == 'F') {
                const char *fs = p + 1;
                if (!*fs) {
                    if (i + 1 >= argc)
                        command_line_error("1490##Missing field separator\n", 1);
                    fs = argv[++i];
                }
                size_t len;
                const char *text = convert_escapes(fs, &len);
                char *copy = awk_strndup(text, len);
                assign(var_FS, string_value(copy, (int32_t)len, 0));
                free(copy);
                break;
            }
            if (*p == 'f') {
                if (i + 1 >= argc)
                    command_line_error("13##Missing script file\n", 1);
                o->files[o->file_count++] = argv[++i];
            } else if (*p == 'v') {
                if (i + 1 >= argc)
                    command_line_error("1473##Missing variable assignment\n", 1);
                assign_command_line(argv[++i]);
            } else {
                usage(p);
            }
        }
    }
    return i;
}

void set_argv(int argc, char **argv, int first)
{
    ValueNode *array = as_array(var_ARGV);
    char index[16];
    auto put = [&](int i, const char *text) {
        int n = snprintf(index, sizeof index, "%d", i);
        size_t len = strlen(text);
        setvalue(element(array, index, (size_t)n, 1), text, len, classify(text, len));
    };
    put(0, argv[0]);
    int count = 1;
    for (int i = first; i < argc; i++)
        put(count++, argv[i]);
    assign(var_ARGC, int_value(count));
}

} // namespace

int main(int argc, char **argv, char **envp)
{
    char top;
    program_name = argv[0];
    uintptr_t usable = AWK_STACK_RESERVE - AWK_STACK_MARGIN;
    stack_floor = (uintptr_t)&top > usable ? (uintptr_t)&top - usable : 0;
    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");
    setvbuf(stderr, nullptr, _IONBF, 0);
    // Output to a file or pipe goes out in large writes.
    if (!isatty(1))
        setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
    // A pipe whose reader has gone is a failed print, not the end.
    signal(SIGPIPE, SIG_IGN);
    initsymbols();
    Options o;
    int i = read_options(argc, argv, &o);
    const char *text = nullptr;
    if (!o.file_count) {
        if (i >= argc)
            usage(nullptr);
        text = argv[i++];
    }
    set_argv(argc, argv, i);
    lexer_init(text, o.files, o.file_count);
    parseprogram();
    lexer_done();
    source_line = 0;
    setlocale(LC_ALL, "");
    const char *point = localeconv()->decimal_point;
    data_decimal_point = point && *point ? *point : '.';
    awk_running = 1;
    runprogram(envp);
}
