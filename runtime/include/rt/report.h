/* Error reporters: runtime functions hand a catalogue-tagged format to
   error_report, which calls the program's reporter through error_hook.  A
   format beginning with "!" gets ": " and the text of errno appended. */
#ifndef RT_REPORT_H
#define RT_REPORT_H

#include <stdarg.h>
#include <rt/cdefs.h>

RT_BEGIN
typedef int (*ErrorHook)(const char *format, va_list args);

/* The name that prefixes every message ("name: "); NULL for no prefix. */
extern const char *program_name;

/* The program's reporter, set at link time: a program defines the hook
   itself, initialised to its reporter,
       ErrorHook error_hook = fatal_message;
   and a program that defines none gets warn_message.  Being static data,
   the hook holds the program's reporter before any of its code runs, so
   a report made during start-up reaches it too. */
extern ErrorHook error_hook;

int error_report(const char *format, ...);
RT_NORETURN int fatal_message(const char *format, va_list args);
int warn_message(const char *format, va_list args);

/* Prints the prefix, the format as it stands and ": " with strerror(errno). */
int warn_errno(const char *format, ...) RT_PRINTF(1, 2);
RT_END

#endif
