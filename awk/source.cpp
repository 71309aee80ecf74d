// The script files of -f: opened and read through the runtime's streams.
// Kept apart from the lexer so that the lexer builds without them.
#include "awk.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>
#include <rt/report.h>

void *script_open(const char *name)
{
    if (strcmp(name, "-") == 0)
        return stdin;
    FILE *f = fopen(name, "r");
    if (!f) {
        warn_errno(message_text("1311##script file \"%s\""), name);
        exit(1);
    }
    return f;
}

int script_getc(void *stream)
{
    return getc((FILE *)stream);
}

void script_close(void *stream)
{
    if (stream != stdin)
        fclose((FILE *)stream);
}
