// Test and benchmark helper for process creation:
//   proctool exec PROGRAM ARGS...   exec_emulation of PROGRAM
//   proctool loop N PROGRAM [t]     spawn and wait for PROGRAM N times; with t
//                                   the loop's time in ms on standard error
//   proctool assoc DOCUMENT ARGS... run DOCUMENT through its file association,
//                                   wait, and exit with the child's code
//   proctool raise N                raise signal N (its default action ends us)
//   proctool write                  exit 0 when descriptor 1 takes a byte, else 3
//   proctool ppid                   print "same" when getppid() equals the
//                                   id in ZQV_PARENT, else "different"
//   proctool pid                    print getpid()
//   proctool until FILE [N]         wait until FILE exists (at most 120 s),
//                                   then exit with N
//   proctool interruptible FILE     create FILE, then wait (at most 120 s)
//                                   for a Ctrl-C, which the default action
//                                   of SIGINT turns into signal 2
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <signal.h>
#include <process.h>
#include <sys/wait.h>
#include <sys/times.h>
#include <rt/proc.h>
#include <sys/stat.h>
#include <windows.h>

static int number(const char *s)
{
    int v = 0;
    while (s && *s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    return v;
}

int main(int argc, char **argv, char **envp)
{
    if (argc >= 3 && strcmp(argv[1], "exec") == 0) {
        exec_emulation(argv[2], argv + 2, envp);
        fprintf(stderr, "proctool: cannot start %s (errno %d)\n", argv[2], errno);
        return 126;
    }
    if (argc >= 4 && strcmp(argv[1], "loop") == 0) {
        int n = number(argv[2]);
        char *child[] = { argv[3], nullptr };
        times(nullptr);
        for (int i = 0; i < n; i++) {
            pid_t pid = spawnve(argv[3], child, envp);
            int status;
            if (pid < 0 || waitpid(pid, &status, 0) != pid)
                return 1;
        }
        struct tms t;
        clock_t elapsed = times(&t);
        if (argc > 4)
            fprintf(stderr, "%ld ms\n", (long)elapsed * 10);
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "assoc") == 0) {
        int pid = run_association(argv[2], argv + 2, envp, 1);
        if (pid < 0) {
            printf("assoc failed: errno %d\n", errno);
            return 125;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status >> 8;
    }
    if (argc >= 3 && strcmp(argv[1], "raise") == 0) {
        raise(number(argv[2]));
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "write") == 0)
        return write(1, "x", 1) == 1 ? 0 : 3;
    if (argc >= 2 && strcmp(argv[1], "ppid") == 0) {
        const char *want = getenv("ZQV_PARENT");
        printf("%s\n", want && number(want) == getppid() ? "same" : "different");
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "pid") == 0) {
        printf("%d\n", (int)getpid());
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "until") == 0) {
        // Polled: a child that lives exactly as long as a test wants,
        // without a pipe whose far end the test must keep open.
        struct stat st;
        for (int waited = 0; stat(argv[2], &st) != 0; waited += 50) {
            if (waited >= 120000)
                return 124;
            Sleep(50);
        }
        return argc > 3 ? number(argv[3]) : 0;
    }
    if (argc >= 3 && strcmp(argv[1], "interruptible") == 0) {
        // Setting the default action registers the console control
        // handler; without one Wine would end us with exit code 0.
        signal(SIGINT, SIG_DFL);
        FILE *f = fopen(argv[2], "w");
        if (!f)
            return 125;
        fclose(f);
        Sleep(120000);
        return 124;
    }
    fprintf(stderr, "proctool: usage: proctool exec|loop|assoc|raise|write|ppid|pid|until|interruptible ...\n");
    return 2;
}
