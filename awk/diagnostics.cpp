// awkerror: the one way out for every diagnostic.  The prefix says where:
// the file and line while the program text is read (followed by the last
// characters read, in visible form), the line and BEGIN, END or NR while
// the program runs.
#include "awk.h"
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>
#include <rt/report.h>

int awk_running;

static void write_context()
{
    char ring[64];
    int n = lexer_context(ring, sizeof ring);
    const char *line_start = "\n>>>\t";
    fprintf(stderr, message_text("27##  Context is:%s"), line_start);
    for (int i = 0; i < n; i++) {
        char vis[8];
        if (ring[i] == '\n')
            fputs(line_start, stderr);
        else
            fputs(visible_char((unsigned char)ring[i], vis), stderr);
    }
    fputs("\t<<<", stderr);
}

static void write_position()
{
    if (lexer_active()) {
        fprintf(stderr, message_text("25##file \"%s\": "), lexer_source_name());
        fprintf(stderr, message_text("26##line %u: "), lexer_line());
    } else if (awk_running) {
        unsigned line = current_statement ? current_statement->line : 0;
        fprintf(stderr, message_text("24##line %u ("), line);
        if (phase == T_BEGIN)
            fputs("BEGIN): ", stderr);
        else if (phase == T_END)
            fputs("END): ", stderr);
        else
            fprintf(stderr, "NR=%lu): ", (unsigned long)value_real(var_NR->value));
    }
}

void awkerror(int kind, const char *format, ...)
{
    int saved = errno;
    fflush(stdout);
    if (program_name)
        fprintf(stderr, "%s: ", program_name);
    write_position();
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, message_text(format), ap);
    va_end(ap);
    if (kind == ERR_SYSTEM)
        fprintf(stderr, ": %s", strerror(saved));
    if (lexer_active())
        write_context();
    fputc('\n', stderr);
    exit(1);
}

