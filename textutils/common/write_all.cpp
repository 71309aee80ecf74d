#include "write_all.h"
#include <unistd.h>

bool write_all(int fd, const void *data, size_t n)
{
    const char *p = (const char *)data;
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w < 1)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}
