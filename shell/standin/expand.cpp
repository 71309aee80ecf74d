// Stand-in for word expansion where the front end needs it: a here-document
// delimiter's text with quoting removed.  Parameters and substitutions
// stand as written until expansion exists.
#include "../shell.h"
#include <string.h>

static void append_segment_text(const char *&p, int *quoted);

char *word_unquoted_text(const char *word, int *quoted)
{
    *quoted = 0;
    workbuf_set("");
    const char *p = word;
    while (p && *p && (unsigned char)*p != W_END_WORD)
        append_segment_text(p, quoted);
    return work_buffer.data;
}

static void append_segment_text(const char *&p, int *quoted)
{
    unsigned char m = (unsigned char)*p++;
    if (m & W_QUOTED)
        *quoted = 1;
    switch (m & ~W_QUOTED) {
    case W_LITERAL:
    case W_OPERAND_LITERAL:
        workbuf_append(p);
        p += strlen(p) + 1;
        return;
    case W_PARAM:
        workbuf_append("$");
        workbuf_append(p);
        p += strlen(p) + 1;
        if (modifier_byte((unsigned char)*p)) {
            p++;
            while (*p && (unsigned char)*p != W_END_PART)
                append_segment_text(p, quoted);
            if (*p)
                p++;
        }
        return;
    case W_BACKQUOTE:
        p += strlen(p) + 1;
        return;
    case W_COMMAND_SUB:
        p++;
        return;
    case W_ARITH:
        while (*p && (unsigned char)*p != W_END_PART)
            append_segment_text(p, quoted);
        if (*p)
            p++;
        return;
    default:   // the quote mark and the assignment marker stand alone
        return;
    }
}
