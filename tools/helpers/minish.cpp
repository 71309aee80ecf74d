// Test helper standing in for a shell: "minish -c COMMAND" runs one of
//   exit N         exit with N
//   echo WORDS     print WORDS and a newline
//   drain N        read standard input to its end, then exit with N
//   cat            copy standard input to standard output
//   copy FILE      copy standard input to FILE
//   args           print the arguments as showargs does
//   env NAME...    print NAME=value for each NAME set, NAME unset for the others
// after "-L", the login form's option, which is otherwise ignored,
// and "minish -- SCRIPT ARGS..." prints "script SCRIPT" and each argument.
#include <string.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static void put(int fd, const char *s) { write(fd, s, strlen(s)); }

static int number(const char *s)
{
    int v = 0;
    while (*s >= '0' && *s <= '9')
        v = v * 10 + (*s++ - '0');
    return v;
}

static bool starts(const char *s, const char *word)
{
    size_t n = strlen(word);
    return strncmp(s, word, n) == 0 && (s[n] == ' ' || s[n] == 0);
}

static int copy(int from, int to)
{
    char buf[512];
    int n;
    while ((n = (int)read(from, buf, sizeof buf)) > 0)
        if (to >= 0)
            write(to, buf, n);
    return 0;
}

static void print_env(const char *names)
{
    char name[256];
    while (*names) {
        size_t n = strcspn(names, " ");
        if (n >= sizeof name)
            n = sizeof name - 1;
        memcpy(name, names, n);
        name[n] = 0;
        names += n + (names[n] == ' ');
        const char *value = getenv(name);
        put(1, name);
        put(1, value ? "=" : " unset");
        put(1, value ? value : "");
        put(1, "\n");
    }
}

int main(int argc, char **argv, char **)
{
    char **all = argv;
    int all_count = argc;
    if (argc >= 2 && strcmp(argv[1], "-L") == 0) {
        argv++;
        argc--;
    }
    if (argc >= 3 && strcmp(argv[1], "--") == 0) {
        put(1, "script ");
        put(1, argv[2]);
        put(1, "\n");
        for (int i = 3; i < argc; i++) {
            put(1, argv[i]);
            put(1, "\n");
        }
        return 0;
    }
    if (argc < 3 || strcmp(argv[1], "-c") != 0) {
        put(2, "minish: usage: minish -c command | minish -- script [args]\n");
        return 2;
    }
    const char *c = argv[2];
    const char *rest = strchr(c, ' ') ? strchr(c, ' ') + 1 : "";
    if (starts(c, "exit"))
        return number(rest);
    if (starts(c, "echo")) {
        put(1, rest);
        put(1, "\n");
        return 0;
    }
    if (starts(c, "drain")) {
        copy(0, -1);
        return number(rest);
    }
    if (starts(c, "cat"))
        return copy(0, 1);
    if (starts(c, "copy")) {
        int fd = open(rest, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0)
            return 3;
        copy(0, fd);
        close(fd);
        return 0;
    }
    if (starts(c, "args")) {
        for (int i = 0; i < all_count; i++) {
            put(1, "[");
            put(1, all[i]);
            put(1, "]\n");
        }
        return 0;
    }
    if (starts(c, "env")) {
        print_env(rest);
        return 0;
    }
    put(2, "minish: unknown command\n");
    return 127;
}
