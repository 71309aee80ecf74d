// Benchmark helper: "regexcount [-b] [-i] pattern < file" prints the number of
// lines of its standard input that the extended expression matches.  By default each line
// is matched on its own, as awk and ed do; -b matches the whole buffer with
// REG_NEWLINE and jumps to the next line after each hit, as a grep would.
#include <rt/regex.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void say(const char *s)
{
    write(1, s, strlen(s));
}

static char *read_all(int fd, size_t *len)
{
    // A file on standard input is read into one buffer of its size.
    size_t cap = 1 << 20, n = 0;
    off_t size = lseek(fd, 0, SEEK_END);
    if (size > 0 && lseek(fd, 0, SEEK_SET) == 0)
        cap = (size_t)size + 1;
    char *buf = (char *)malloc(cap + 1);
    for (;;) {
        if (n == cap) {
            cap *= 2;
            buf = (char *)realloc(buf, cap + 1);
            if (!buf)
                return nullptr;
        }
        ssize_t got = read(fd, buf + n, cap - n);
        if (got <= 0)
            break;
        n += (size_t)got;
    }
    buf[n] = 0;
    *len = n;
    return buf;
}

int main(int argc, char **argv, char **)
{
    bool whole = false;
    int cflags = REG_EXTENDED;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "-b") == 0)
            whole = true;
        else if (strcmp(argv[i], "-i") == 0)
            cflags |= REG_ICASE;
    }
    if (argc - i != 1) {
        say("usage: regexcount [-b] [-i] pattern < file\n");
        return 2;
    }
    regex_t re;
    int rc = regcomp(&re, argv[i], cflags | (whole ? REG_NEWLINE : REG_NOSUB));
    if (rc) {
        char msg[200];
        regerror(rc, &re, msg, sizeof msg);
        say("regexcount: ");
        say(msg);
        say("\n");
        return 2;
    }
    size_t len;
    char *text = read_all(0, &len);
    if (!text) {
        say("regexcount: cannot read file\n");
        return 2;
    }
    long count = 0;
    if (whole) {
        char *p = text;
        regmatch_t m[1];
        while (*p && regexec(&re, p, 1, m, 0) == 0) {
            count++;
            char *nl = strchr(p + m[0].rm_so, '\n');
            if (!nl)
                break;
            p = nl + 1;
        }
    } else {
        char *p = text, *end = text + len;
        while (p < end) {
            char *nl = p;
            while (nl < end && *nl != '\n')
                nl++;
            *nl = 0;
            if (regexec(&re, p, 0, nullptr, 0) == 0)
                count++;
            p = nl + 1;
        }
    }
    char out[24];
    int n = 0;
    char d[20];
    int k = 0;
    do
        d[k++] = (char)('0' + count % 10);
    while ((count /= 10));
    while (k)
        out[n++] = d[--k];
    out[n++] = '\n';
    write(1, out, (size_t)n);
    return 0;
}
