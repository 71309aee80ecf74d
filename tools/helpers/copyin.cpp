// Test helper: copies standard input to standard output a byte at a time,
// so that it takes no more than it shows.
//   copyin        everything up to the end of input
//   copyin N      the first N lines only
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char **argv, char **)
{
    long lines = argc > 1 ? atol(argv[1]) : -1;
    char c;
    while (lines != 0 && read(0, &c, 1) == 1) {
        write(1, &c, 1);
        if (c == '\n' && lines > 0)
            lines--;
    }
    return 0;
}
