// Test helper: "sort" reads its standard input, sorts the lines (of up to
// 4 kB) bytewise and writes them out, so that awk's tests can pipe to a sort
// that is the same under every Windows (the system's own sort differs).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int by_bytes(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

int main(int, char **, char **)
{
    size_t count = 0, room = 64;
    char **lines = (char **)malloc(room * sizeof *lines);
    char buf[4096];
    while (lines && fgets(buf, sizeof buf, stdin)) {
        if (count == room)
            lines = (char **)realloc(lines, (room *= 2) * sizeof *lines);
        if (!lines || !(lines[count] = strdup(buf)))
            return 1;
        count++;
    }
    if (!lines)
        return 1;
    qsort(lines, count, sizeof *lines, by_bytes);
    for (size_t i = 0; i < count; i++) {
        fputs(lines[i], stdout);
        // A last line without a newline still ends one.
        if (!strchr(lines[i], '\n'))
            putchar('\n');
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
