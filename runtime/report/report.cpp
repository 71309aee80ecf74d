// The error hook and the standard reporters.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/message.h>
#include <rt/report.h>

const char *program_name;

extern "C" int error_report(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    ErrorHook hook = error_hook ? error_hook : warn_message;
    int r = hook(format, ap);
    va_end(ap);
    return r;
}

// Prefix, translated text with its arguments, and for a "!" text the text
// of the saved errno; the result of writing the final newline.
static int report(const char *format, va_list args)
{
    int saved = errno;
    if (program_name)
        fprintf(stderr, "%s: ", program_name);
    const char *text = message_text(format ? format : "");
    bool with_errno = text[0] == '!';
    vfprintf(stderr, text + with_errno, args);
    if (with_errno) {
        const char *e = strerror(saved);
        if (e && *e)
            fprintf(stderr, ": %s", e);
        else
            fprintf(stderr, ": errno = %d", saved);
    }
    int r = fputc('\n', stderr);
    errno = saved;
    return r;
}

extern "C" int warn_message(const char *format, va_list args) { return report(format, args); }

extern "C" int fatal_message(const char *format, va_list args)
{
    report(format, args);
    exit(1);
}

extern "C" int warn_errno(const char *format, ...)
{
    int saved = errno;
    int count = 0;
    if (program_name)
        count += fprintf(stderr, "%s: ", program_name);
    va_list ap;
    va_start(ap, format);
    count += vfprintf(stderr, format ? format : "", ap);
    va_end(ap);
    const char *e = strerror(saved);
    if (e && *e)
        count += fprintf(stderr, ": %s\n", e);
    else
        count += fprintf(stderr, ": error %d\n", saved);
    errno = saved;
    return count;
}
