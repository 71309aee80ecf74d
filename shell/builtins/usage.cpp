// The usage report every built-in gives for a bad option or a "-?".
#include "../shell.h"
#include <rt/message.h>

enum { USAGE_STATUS = 2 };

int builtin_usage_signed(const char *usage_text, int letter, int minus)
{
    if (letter)
        shell_error(minus ? MSG_UNKNOWN_OPTION : MSG_UNKNOWN_PLUS_OPTION, letter);
    shell_error("1353##Usage: %s", message_text(usage_text));
    return USAGE_STATUS;
}

int builtin_usage(const char *usage_text, int letter)
{
    return builtin_usage_signed(usage_text, letter, 1);
}
