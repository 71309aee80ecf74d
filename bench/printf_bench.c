/* One million formatted records, each an integer and a double, written to
   a file with fprintf.  The same source builds with the runtime (under
   Wine) and natively with the host compiler and C library. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const char *path = argc > 1 ? argv[1] : "printf_bench.out";
    long count = argc > 2 ? atol(argv[2]) : 1000000;
    FILE *f = fopen(path, "w");
    if (!f) {
        fprintf(stderr, "printf_bench: cannot open %s\n", path);
        return 1;
    }
    for (long i = 0; i < count; i++) {
        int n = (int)(i * 2654435761u);
        double d = (double)(i - count / 2) / 7.0;
        switch (i & 3) {
        case 0: fprintf(f, "%d %g\n", n, d); break;
        case 1: fprintf(f, "%8x|%-6d %.3f\n", (unsigned)n, (int)(i % 1000), d); break;
        case 2: fprintf(f, "%+.4e %ld\n", d * 1e10, (long)i); break;
        default: fprintf(f, "%05d %.15g\n", (int)(i % 100000), d); break;
        }
    }
    if (fclose(f) != 0) {
        fprintf(stderr, "printf_bench: write error on %s\n", path);
        return 1;
    }
    return 0;
}
