// A function definition's text in the history file: the parser marks where
// it starts and ends, so that the definition can be shown again; an input
// that did not keep history starts doing so for the definition, and the
// text then ends in 0x7F (it gets no command number of its own).
#include <string.h>
#include "history.h"

static bool nolog(void)
{
    return history_host.option && history_host.option(HOPT_NOLOG);
}

int function_text_start(long *start, const char *read_so_far)
{
    *start = -1;
    if (nolog())
        return 0;
    int started = 0;
    if (!history_host.input_writes_history || !history_host.input_writes_history()) {
        if (!history_open(0))
            return 0;
        if (history_host.set_input_writes_history)
            history_host.set_input_writes_history();
        fputs(read_so_far, history.file);
        started = 1;
    }
    long position = history_position();
    if (position >= 0)
        *start = position - (long)strlen(read_so_far);
    return started;
}

void function_text_end(long *end, int started)
{
    *end = -1;
    if (nolog() || !history.file)
        return;
    *end = history_position();
    if (started) {
        fputc(HISTORY_END_FUNCTION, history.file);
        history_flush();
    }
}
