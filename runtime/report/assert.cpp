// The failure routine behind assert: one message in the reporters' form,
// then abort.  Not through error_hook: a program's own reporter may unwind
// or go on, and a failed assertion must end the process.
#include <assert.h>
#include <stdlib.h>
#include <rt/report.h>

static int report_assertion(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = warn_message(format, ap);
    va_end(ap);
    return r;
}

extern "C" void assert_failed(const char *expr, const char *file, int line)
{
    report_assertion("0##Assertion failed: %s, file %s, line %d", expr, file, line);
    abort();
}
