// The checked number parsers and strdup_checked: they report their
// failures in the program's message form through error_report.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/string.h>
#include <rt/report.h>

extern "C" int parse_number_checked(void *result, const char *text, char **end, int base,
                                    NumberConverter converter, long lowest, unsigned long highest,
                                    const char *range_message)
{
    char *stop;
    errno = 0;
    unsigned long v = converter(text, &stop, base);
    *(unsigned long *)result = v;
    if (end) {
        *end = stop;
    } else if (*stop) {
        error_report("3640##Badly formed number in \"%s\"", text);
        errno = EINVAL;
        return 0;
    }
    if (errno == ERANGE) {
        error_report(range_message, text, lowest, highest);
        errno = ERANGE;
        return 0;
    }
    return 1;
}

static unsigned long signed_converter(const char *text, char **end, int base)
{
    return (unsigned long)strtol(text, end, base);
}

extern "C" int number_in_range(long *result, const char *text, char **end, int base)
{
    return parse_number_checked(result, text, end, base, signed_converter, -2147483647L - 1,
                                2147483647ul, "3638##Number \"%s\" not in range %ld..%ld");
}

extern "C" int unsigned_in_range(unsigned long *result, const char *text, char **end, int base)
{
    static const char message[] = "3639##Number \"%s\" not in range %lu..%lu";
    if (text[0] == '-') {
        error_report(message, text, 0ul, 4294967295ul);
        errno = ERANGE;
        return 0;
    }
    return parse_number_checked(result, text, end, base, strtoul, 0, 4294967295ul, message);
}

extern "C" char *strdup_checked(const char *s)
{
    char *d = strdup(s);
    if (!d)
        error_report("3581##!memory allocation failure");
    return d;
}
