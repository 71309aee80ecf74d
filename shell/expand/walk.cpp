#include "../shell.h"
char *expand_string(ExpansionResult *r, const char *text, int flags)
{
    fatal_error("1734##substitute: internal error");
}
