// fnmatch over a list of names: reads the names (one a line), then matches
// every name against every pattern, reps times, and prints the number of
// matches per pattern.  Built three ways by bench/fnmatch.sh: against the
// host C library, against our matcher natively, and for Windows with our
// runtime (tools/helpers/fnmatchbench.cpp includes this file).
#include <fcntl.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifdef FNM_EXTMATCH
#define BENCH_FLAGS FNM_EXTMATCH   // the host library needs it for @( ) and !( )
#else
#define BENCH_FLAGS 0
#endif

static void put(const char *s) { write(1, s, strlen(s)); }

static void put_number(unsigned long v)
{
    char buf[24];
    int i = sizeof buf - 1;
    buf[i] = 0;
    do
        buf[--i] = (char)('0' + v % 10);
    while ((v /= 10));
    put(buf + i);
}

int main(int argc, char **argv, char **)
{
    if (argc < 4) {
        put("usage: fnmatchbench names reps pattern...\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        put("fnmatchbench: cannot open the names\n");
        return 1;
    }
    size_t cap = 1 << 20, len = 0;
    char *data = (char *)malloc(cap + 1);
    for (;;) {
        if (len == cap) {
            cap *= 2;
            data = (char *)realloc(data, cap + 1);
        }
        long n = read(fd, data + len, cap - len);
        if (n <= 0)
            break;
        len += (size_t)n;
    }
    close(fd);
    data[len] = 0;
    size_t count = 0;
    for (size_t i = 0; i < len; i++)
        if (data[i] == '\n')
            count++;
    char **names = (char **)malloc((count + 1) * sizeof(char *));
    size_t k = 0;
    for (char *p = data; *p && k < count;) {
        names[k++] = p;
        char *nl = strchr(p, '\n');
        if (!nl)
            break;
        if (nl > p && nl[-1] == '\r')
            nl[-1] = 0;
        *nl = 0;
        p = nl + 1;
    }
    int reps = 0;
    for (const char *d = argv[2]; *d >= '0' && *d <= '9'; d++)
        reps = reps * 10 + (*d - '0');
    if (reps < 1)
        reps = 1;
    for (int a = 3; a < argc; a++) {
        unsigned long matches = 0;
        for (int r = 0; r < reps; r++)
            for (size_t i = 0; i < k; i++)
                matches += fnmatch(argv[a], names[i], BENCH_FLAGS) == 0;
        put(argv[a]);
        put(" ");
        put_number(matches / (unsigned long)reps);
        put("\n");
    }
    return 0;
}
