// The text of a "#!" line: where it ends and its words.  Pure: the fuzz
// build compiles it natively.
#include "../shell.h"
#include <string.h>

char *hashbang_line(const char *head, int length, char *line)
{
    if (length < 3 || head[0] != '#' || head[1] != '!')
        return nullptr;
    // The line ends at whichever of CR and LF comes first.
    int end = 2;
    while (end < length && end < HASHBANG_BUFFER - 1 && head[end] != '\r' && head[end] != '\n')
        end++;
    memcpy(line, head + 2, end - 2);
    line[end - 2] = 0;
    return line;
}

int hashbang_words(char *line, char **words, int max)
{
    int n = 0;
    for (char *p = line; *p && n < max; ) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        words[n++] = p;
        while (*p && *p != ' ' && *p != '\t')
            p++;
        if (*p)
            *p++ = 0;
    }
    return n;
}
