// Stand-in for the history file until it exists: no offsets, so function
// definitions keep no text.
#include "../shell.h"

long function_text_start(void)
{
    return -1;
}

long function_text_end(void)
{
    return -1;
}

char *function_text_load(long start, long end)
{
    return nullptr;
}
