// The shared frame of asciify and deasciify: see b64main.h.
#include "b64main.h"
#include <locale.h>
#include <string.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/report.h>
#include <rt/stdio.h>

enum { STREAM_BUFFER = 65536 };

// A runtime report ends either program.
ErrorHook error_hook = fatal_message;

// Binary mode for a standard stream unless it is a console, where the
// console's own line handling is wanted.
static void binary_unless_terminal(FILE *f)
{
    if (!isatty(fileno(f)))
        f->flags &= ~F_TEXT;
}

int b64_main(const B64Program *program, int argc, char **argv)
{
    setlocale(LC_MESSAGES, "");
    program_name = program->name;
    if (getopt(argc, argv, "") != -1 || argc - optind > 1) {
        fputs(message_text(program->usage), stderr);
        return 2;
    }
    FILE *in;
    const char *in_name;
    if (optind == argc) {
        in = stdin;
        in_name = message_text("177##[standard input]");
        binary_unless_terminal(stdin);
    } else {
        in_name = argv[optind];
        in = fopen(in_name, "rb");
        if (!in) {
            warn_errno(message_text("3##input file \"%s\""), in_name);
            return 1;
        }
    }
    if (program->binary_stdout)
        binary_unless_terminal(stdout);
    // Larger buffers than the streams' own: each read or write of a file
    // or pipe is a system call, which under Wine costs far more than the
    // conversion of a buffer.  A console keeps its line handling.
    if (!isatty(fileno(in)))
        setvbuf(in, nullptr, _IOFBF, STREAM_BUFFER);
    if (!isatty(fileno(stdout)))
        setvbuf(stdout, nullptr, _IOFBF, STREAM_BUFFER);
    int status = 0;
    if (program->convert(in, in_name) != 0 || ferror(in)) {
        warn_errno(message_text("180##file \"%s\""), in_name);
        status = 1;
    }
    if (in != stdin)
        fclose(in);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        error_report("4##write error on standard output");
        status = 1;
    }
    return status;
}
