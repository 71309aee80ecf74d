// umask: shows the creation mask in octal or as the permissions it allows,
// and sets it from an octal mask or a symbolic mode over those permissions.
#include "../shell.h"
#include <string.h>
#include <sys/stat.h>
#include <rt/message.h>
#include <rt/mode.h>

namespace {

const char usage_text[] = "1405##umask [-S] [mode]";
const char octal_message[] = "645##Octal mode may contain only digits [0-7] in %s\n";

void print_symbolic(unsigned allowed)
{
    static const char classes[] = "ugo";
    for (int i = 0; i < 3; i++) {
        unsigned bits = (allowed >> (6 - 3 * i)) & 7;
        printf("%s%c=", i ? "," : "", classes[i]);
        if (bits & 4)
            putchar('r');
        if (bits & 2)
            putchar('w');
        if (bits & 1)
            putchar('x');
    }
    putchar('\n');
}

// An octal mask must be octal digits throughout: "8" or "028" is refused
// rather than read as far as it goes.  Bits above 0777 are dropped.
bool octal_mask(const char *text, unsigned *mask)
{
    unsigned value = 0;
    for (const char *s = text; *s; s++) {
        if (*s < '0' || *s > '7')
            return false;
        value = ((value << 3) | (unsigned)(*s - '0')) & 0777;
    }
    *mask = value;
    return true;
}

int set_mask(const char *mode, unsigned allowed)
{
    if (*mode >= '0' && *mode <= '9') {
        unsigned mask;
        if (!octal_mask(mode, &mask)) {
            stderr_hold();
            fprintf(stderr, message_text(octal_message), mode);
            stderr_release();
            return 1;
        }
        umask(mask);
        return 0;
    }
    const char *problem = parse_mode(mode);
    if (problem) {
        stderr_hold();
        fprintf(stderr, problem, mode);
        stderr_release();
        return 1;
    }
    umask(~apply_mode(allowed) & 0777);
    return 0;
}

} // namespace

int umask_builtin(int argc, char **argv)
{
    int symbolic = 0;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "-S") == 0)
            symbolic = 1;
        else if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else if (strcmp(argv[i], "-?") == 0)
            return builtin_usage(usage_text, 0);
        else
            break;
    }
    unsigned mask = current_umask();
    unsigned allowed = ~mask & 0777;
    if (i >= argc) {
        if (symbolic)
            print_symbolic(allowed);
        else
            printf("%.4o\n", mask);
        return builtin_output_status(0);
    }
    return set_mask(argv[i], allowed);
}
