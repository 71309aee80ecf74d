// Test helper: "exitwith N" ends through exit(N); "exitwith -r N" through _exit(N);
// "exitwith -crash" with an access violation; "exitwith -overflow" with a
// stack overflow.  "exitwith -atexit N" fills the
// atexit stack, reports the 33rd registration and the order of the exit
// hooks, then calls exit(N); "exitwith -atexit -r N" calls _exit(N) instead.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/startup.h>

static void put(const char *s) { write(1, s, strlen(s)); }

static void put_number(long v)
{
    char num[16];
    int i = sizeof num - 1;
    bool neg = v < 0;
    unsigned long u = neg ? 0ul - (unsigned long)v : (unsigned long)v;
    num[i] = 0;
    do
        num[--i] = (char)('0' + u % 10);
    while ((u /= 10));
    if (neg)
        num[--i] = '-';
    put(num + i);
}

static long number(const char *s)
{
    long v = 0;
    bool neg = *s == '-';
    if (neg)
        s++;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    return neg ? -v : v;
}

// 32 atexit functions, each naming its slot; the last one registered adds
// one more while the runner runs.
static int next_index;
static void late(void) { put("late\n"); }

template <int I> static void numbered(void)
{
    put("a");
    put_number(I);
    put("\n");
    if (I == 31)
        atexit(late);
}

template <int... I> struct Registrar {
    static void all(void) { (void)(int[]){ (atexit(numbered<I>), next_index++)... }; }
};

static void stdio_closer(void) { put("stdio\n"); }
static void exit_reporter(int status)
{
    put("exit_hook ");
    put_number(status);
    put("\n");
}

static void atexit_run(int argc, char **argv)
{
    Registrar<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
              23, 24, 25, 26, 27, 28, 29, 30, 31>::all();
    put("33rd=");
    put_number(atexit(late));
    put("\n");
    stdio_exit_hook = stdio_closer;
    exit_hook = exit_reporter;
    if (argc > 3 && strcmp(argv[2], "-r") == 0)
        _exit((int)number(argv[3]));
    exit(argc > 2 ? (int)number(argv[2]) : 0);
}

// Not a tail call, so every level takes a frame.  Small frames, as a deep
// recursion of an interpreter makes them: the fault then leaves its handler
// hardly any stack (with large frames more is left).
static volatile bool deep_enough;

static int recurse(int depth)
{
    if (deep_enough)
        return 0;
    volatile char frame[16];
    frame[0] = (char)depth;
    return recurse(depth + 1) + frame[0];
}

int main(int argc, char **argv, char **)
{
    if (argc > 1 && strcmp(argv[1], "-overflow") == 0)
        return recurse(0);
    if (argc > 1 && strcmp(argv[1], "-crash") == 0) {
        volatile int *p = nullptr;
        *p = 1;
    }
    if (argc > 1 && strcmp(argv[1], "-atexit") == 0)
        atexit_run(argc, argv);
    if (argc > 2 && strcmp(argv[1], "-r") == 0)
        _exit((int)number(argv[2]));
    return argc > 1 ? (int)number(argv[1]) : 0;
}
