// Test helper: copies standard input to standard output in large blocks,
// byte for byte (both descriptors stay binary).
#include <unistd.h>

int main(int, char **, char **)
{
    static char block[65536];
    int n;
    while ((n = read(0, block, sizeof block)) > 0) {
        for (int done = 0; done < n;) {
            int w = write(1, block + done, (unsigned)(n - done));
            if (w <= 0)
                return 1;
            done += w;
        }
    }
    return n < 0 ? 1 : 0;
}
