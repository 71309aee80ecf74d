// A message in the shell's form that is no error: not counted.
#include "../shell.h"

void shell_warning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    shell_print(format, args);
    va_end(args);
}
