// Test helper: rename(argv[1], argv[2]); prints "0", or "-1 errno".
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void put(const char *s) { write(1, s, strlen(s)); }

int main(int argc, char **argv, char **)
{
    if (argc != 3) {
        put("usage: renameto old new\n");
        return 2;
    }
    if (rename(argv[1], argv[2]) == 0) {
        put("0\n");
        return 0;
    }
    char num[16];
    int e = errno, i = sizeof num - 1;
    bool neg = e < 0;
    unsigned v = neg ? -e : e;
    num[i] = 0;
    do
        num[--i] = (char)('0' + v % 10);
    while ((v /= 10));
    if (neg)
        num[--i] = '-';
    put("-1 ");
    put(num + i);
    put("\n");
    return 1;
}
