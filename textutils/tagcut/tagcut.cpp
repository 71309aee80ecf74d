// tagcut: splits HTML documents into one word or tag per line (see
// html_split.h), standard input when no file is named.
#include "html_split.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <rt/fileops.h>
#include <rt/report.h>

// A failure is reported and the next operand split.
ErrorHook error_hook = warn_message;

static int report(Status *st)
{
    error_report("%s", status_text(st));
    status_free(st);
    return 1;
}

static bool output_is_input(const char *output, int argc, char **argv)
{
    if (optind >= argc)
        return fd_same_file(0, output) != 0;
    for (int i = optind; i < argc; i++)
        if (same_file(output, argv[i]))
            return true;
    return false;
}

int main(int argc, char **argv)
{
    program_name = "tagcut";
    const char *output = nullptr;
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "o:")) != -1) {
        if (c == 'o') {
            output = optarg;
        } else {
            // Tagged "U" in the catalogue, which has no number for it.
            fputs("Usage: tagcut [-o file] [file ...]\n", stderr);
            return 2;
        }
    }
    // Opening the output truncates it: an output that is one of the inputs
    // (by any name or link, or as standard input) would lose that input.
    if (output && output_is_input(output, argc, argv)) {
        error_report("0##output file \"%s\" is also an input: nothing written", output);
        return 1;
    }
    // The output is opened once, so that it holds the split of every
    // operand in turn.
    FILE *out = stdout;
    if (output && !(out = fopen(output, "w"))) {
        extern const StatusTable status_generic_table;
        return report(status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss",
                                 output, strerror(errno)));
    }
    int status = 0;
    if (optind >= argc) {
        Status *st = html_split_stream(stdin, out);
        if (st)
            status = report(st);
    }
    for (int i = optind; i < argc; i++) {
        FILE *in = fopen(argv[i], "r");
        Status *st;
        if (!in) {
            extern const StatusTable status_generic_table;
            st = status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss", argv[i],
                            strerror(errno));
        } else {
            st = html_split_stream(in, out);
            fclose(in);
        }
        if (st)
            status = report(st);
    }
    if (fflush(out) != 0 || (out != stdout && fclose(out) != 0)) {
        extern const StatusTable status_generic_table;
        status = report(status_new(&status_generic_table, nullptr, ST_WRITE_ERROR, errno, "ss",
                                   output ? output : "-", strerror(errno)));
    }
    return status;
}
