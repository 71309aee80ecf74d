// Reports of failed network calls: the status becomes errno, so that a
// "!" message ends with the system's text for it.
#include "netapi.h"
#include <errno.h>
#include <stdarg.h>
#include <rt/report.h>

int net_report(unsigned long status, const char *format, ...)
{
    errno = (int)status;
    va_list ap;
    va_start(ap, format);
    ErrorHook hook = error_hook ? error_hook : warn_message;
    int r = hook(format, ap);
    va_end(ap);
    return r;
}
