// The shell's printf built-in: the input is a format and up to six argument
// words, NUL-separated.  Each specification that reaches the formatting
// engine must fit the built-in's buffer and be one whole conversion; the
// host's snprintf formats it (bounded) in place of the engine.  Output
// streams are dropped.
#include "fuzz.h"
#include "shell.h"
#include <stdarg.h>
#include <rt/message.h>

enum { MAX_TEXT = 512, MAX_WORDS = 8, SPEC_SIZE = 40, HOST_ROOM = 4096, COUNT_CAP = 1000 };

FILE stream_table[STREAM_MAX];
extern "C" int errno;
int errno;

extern "C" const char *message_text(const char *tagged)
{
    const char *p = strstr(tagged, "##");
    return p ? p + 2 : tagged;
}

extern "C" int error_report(const char *format, ...) { return 0; }
int shell_error(const char *format, ...) { return 0; }
int stderr_text(const char *text) { return 0; }

extern "C" int stream_flush_put(int c, FILE *f) { return (unsigned char)c; }
extern "C" int fuzz_fflush(FILE *f) { return 0; }
extern "C" int fuzz_ferror(FILE *f) { return 0; }
extern "C" void fuzz_clearerr(FILE *f) {}
extern "C" int fuzz_fputs(const char *s, FILE *f) { return 0; }
extern "C" size_t fuzz_fwrite(const void *p, size_t size, size_t n, FILE *f) { return n; }
extern "C" int fuzz_fprintf(FILE *f, const char *format, ...) { return 0; }

static HostArg argument_kind(const char *spec, char letter)
{
    bool wide = strchr(spec, 'l') != nullptr;
    switch (letter) {
    case 'd': case 'i': return wide ? HOST_LONG : HOST_INT;
    case 'o': case 'u': case 'x': case 'X': return wide ? HOST_ULONG : HOST_UNSIGNED;
    case 'c': return HOST_CHAR;
    case 's': return HOST_STRING;
    case '%': return HOST_INT;
    default: return HOST_DOUBLE;
    }
}

// True when a written width or precision is small enough for the host to
// format quickly; the built-in bounds their digits, not their values.
static bool counts_small(const char *spec)
{
    for (const char *s = spec; *s; s++) {
        if (*s >= '1' && *s <= '9' && atoi(s) > COUNT_CAP)
            return false;
    }
    return true;
}

extern "C" int fuzz_printf(const char *format, ...)
{
    size_t length = strlen(format);
    FUZZ_CHECK(length < SPEC_SIZE, "a specification longer than its buffer");
    FUZZ_CHECK(format[0] == '%' && length >= 2, "a specification without its conversion");
    char letter = format[length - 1];
    FUZZ_CHECK(strchr("diouxXcsfFeEgG%", letter) != nullptr, "an unknown conversion");
    va_list args;
    va_start(args, format);
    int stars = 0, star[2] = { 0, 0 };
    for (const char *s = format; *s; s++) {
        if (*s == '*') {
            FUZZ_CHECK(stars < 2, "more than two stars");
            int v = va_arg(args, int);
            star[stars++] = v > COUNT_CAP ? COUNT_CAP : v < -COUNT_CAP ? -COUNT_CAP : v;
        }
    }
    HostArg kind = argument_kind(format, letter);
    HostValue value = { 0, 0.0, nullptr };
    if (kind == HOST_LONG || kind == HOST_ULONG)
        value.i = va_arg(args, long);
    else if (kind == HOST_DOUBLE)
        value.d = va_arg(args, double);
    else if (kind == HOST_STRING)
        value.s = va_arg(args, const char *);
    else
        value.i = va_arg(args, int);
    va_end(args);
    char out[HOST_ROOM];
    if (counts_small(format))
        host_format(out, sizeof out, format, stars, star, kind, &value);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in{ data, size };
    char *words[MAX_WORDS + 1];
    int argc = 0;
    words[argc++] = strdup("printf");
    size_t len;
    while (argc < MAX_WORDS && (argc < 2 || in.left))
        words[argc++] = in.string(MAX_TEXT, &len);
    words[argc] = nullptr;
    printf_builtin(argc, words);
    for (int i = 0; i < argc; i++)
        free(words[i]);
    return 0;
}
