// The error path of the math functions: offer the exception to matherr and,
// when it is not handled, report it on descriptor 2 and set errno.
#include <errno.h>
#include <rt/math.h>
#include <string.h>
#include <unistd.h>

namespace {
const char *const kind_words[] = {"FATAL", "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS"};
}

extern "C" double math_error(int type, const char *name, double arg1, double arg2, double retval)
{
    MathException e;
    e.type = type;
    e.name = name;
    e.arg1 = arg1;
    e.arg2 = arg2;
    e.retval = retval;
    if (!matherr(&e)) {
        const char *word = type >= DOMAIN && type <= PLOSS ? kind_words[type] : kind_words[0];
        char line[80];
        size_t n = 0;
        const char *parts[] = {word, " error in math function ", name, "\r\n"};
        for (const char *part : parts) {
            size_t len = strlen(part);
            if (n + len > sizeof line)
                len = sizeof line - n;
            memcpy(line + n, part, len);
            n += len;
        }
        write(2, line, n);
        errno = type == DOMAIN || type == SING ? EDOM : ERANGE;
    }
    return e.retval;
}
