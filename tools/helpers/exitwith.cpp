// Test helper: "exitwith N" ends through exit(N); "exitwith -r N" through _exit(N);
// "exitwith -crash" with an access violation.
#include <stdlib.h>
#include <string.h>

static long number(const char *s)
{
    long v = 0;
    bool neg = *s == '-';
    if (neg)
        s++;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    return neg ? -v : v;
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "-crash") == 0) {
        volatile int *p = nullptr;
        *p = 1;
    }
    if (argc > 2 && strcmp(argv[1], "-r") == 0)
        _exit((int)number(argv[2]));
    return argc > 1 ? (int)number(argv[1]) : 0;
}
