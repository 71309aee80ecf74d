// perror and remove.
#include <string.h>
#include <errno.h>
#include <unistd.h>
#include <rt/stdio.h>

extern "C" void perror(const char *s)
{
    int err = errno;
    if (s && *s) {
        fputs(s, stderr);
        fputs(": ", stderr);
    }
    fputs(strerror(err), stderr);
    stream_putc('\n', stderr);
}

extern "C" int remove(const char *path)
{
    return unlink(path);
}
