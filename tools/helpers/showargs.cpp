// Test helper: prints its argument count, then each argument as [arg] on a line.
#include <string.h>
#include <unistd.h>

static void put(const char *s) { write(1, s, strlen(s)); }

int main(int argc, char **argv, char **)
{
    char num[16];
    int i = sizeof num - 1, n = argc;
    num[i] = 0;
    do
        num[--i] = (char)('0' + n % 10);
    while ((n /= 10));
    put(num + i);
    put("\n");
    for (int k = 0; k < argc; k++) {
        put("[");
        put(argv[k]);
        put("]\n");
    }
    return 0;
}
