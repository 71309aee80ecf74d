// Stand-in for error_report until the message layer lands: writes the
// default text of a catalogue-tagged message, formatted, to standard error.
// The message layer's strong definition replaces it; delete this file then.
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>

extern "C" __attribute__((weak)) void error_report(const char *format, ...)
{
    const char *text = strstr(format, "##");
    text = text ? text + 2 : format;
    if (*text == '!')
        text++;
    char buf[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf - 1, text, ap);
    va_end(ap);
    if (n < 0)
        return;
    if (n > (int)sizeof buf - 2)
        n = (int)sizeof buf - 2;
    buf[n++] = '\n';
    write(2, buf, (unsigned)n);
}
