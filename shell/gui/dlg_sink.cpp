// Formatting for the pure dlg modules' messages and printed text.
#include "gui/dlg_core.h"

#include <stdarg.h>
#include <stdio.h>

static void sink_format(void (*emit)(void *, const char *), void *context, const char *format,
                        va_list ap)
{
    char text[1024];
    vsnprintf(text, sizeof text, format, ap);
    if (emit)
        emit(context, text);
}

void dlg_message(const DlgSink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    sink_format(sink->message, sink->context, format, ap);
    va_end(ap);
}

void dlg_print(const DlgSink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    sink_format(sink->print, sink->context, format, ap);
    va_end(ap);
}
