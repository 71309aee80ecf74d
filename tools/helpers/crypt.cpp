// Test helper standing in for the outside crypt program that ed runs:
// "crypt -t KEY" and nothing else, standard input to standard output,
// each byte XORed with a stream drawn from the key (so the same call
// encrypts and decrypts).  With ZQV_CRYPT_LOG set, its arguments are
// appended to that file, one a line, for the tests to compare.  With
// ZQV_CRYPT_FAIL set it reads its input, writes nothing and fails, as a
// crypt that cannot write its output would.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void say(const char *s) { write(2, s, strlen(s)); }

static void log_arguments(int argc, char **argv)
{
    const char *log = getenv("ZQV_CRYPT_LOG");
    if (!log)
        return;
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    for (int i = 1; i < argc; i++) {
        write(fd, argv[i], strlen(argv[i]));
        write(fd, "\n", 1);
    }
    close(fd);
}

int main(int argc, char **argv)
{
    log_arguments(argc, argv);
    if (argc != 3 || strcmp(argv[1], "-t") != 0 || !argv[2][0]) {
        say("crypt: usage: crypt -t key\n");
        return 2;
    }
    unsigned state = 2166136261u;   // FNV-1a of the key seeds the stream
    for (const unsigned char *k = (const unsigned char *)argv[2]; *k; k++)
        state = (state ^ *k) * 16777619u;
    unsigned char buf[4096];
    ssize_t n;
    if (getenv("ZQV_CRYPT_FAIL")) {
        while ((n = read(0, buf, sizeof buf)) > 0)
            ;
        return 1;
    }
    while ((n = read(0, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; i++) {
            state = state * 1103515245u + 12345u;
            buf[i] ^= (unsigned char)(state >> 16);
        }
        if (write(1, buf, (size_t)n) != n)
            return 1;
    }
    return n < 0 ? 1 : 0;
}
