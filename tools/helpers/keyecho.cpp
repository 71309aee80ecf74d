// Test helper: the keys console_read_key returns, one per line in
// hexadecimal on standard output, until "q" (exit status 0).  "ready" comes
// first.  A read that Ctrl-C interrupts prints "-1 errno <n> SIGINT <k>"
// (k SIGINT handler runs so far) and the helper reads on; any other failed
// read prints "-1 errno <n>" and ends it with status 2.
//   keyecho [seconds]   with a read time-out
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <rt/console.h>
#include <windows.h>

static volatile int sigints;
static void on_sigint(int) { sigints++; }

int main(int argc, char **argv)
{
    signal(SIGINT, on_sigint);
    signal(SIGALRM, SIG_IGN);
    if (argc > 1)
        set_read_timeout(atoi(argv[1]));
    printf("ready\n");
    fflush(stdout);
    int seen = 0;
    for (;;) {
        int c = console_read_key();
        if (c == -1) {
            int err = errno;
            // The wake-up comes before the handler has run on the console
            // control thread.
            for (int i = 0; i < 100 && err == EINTR && sigints == seen; i++)
                Sleep(10);
            if (sigints != seen) {
                seen = sigints;
                printf("-1 errno %d SIGINT %d\n", err, seen);
                fflush(stdout);
                continue;
            }
            printf("-1 errno %d\n", err);
            return 2;
        }
        printf("0x%X\n", (unsigned)c);
        fflush(stdout);
        if (c == 'q')
            return 0;
    }
}
