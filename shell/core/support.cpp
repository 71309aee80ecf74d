// Small routines several parts of the shell share: temporary files, joins
// and the current directory in the work buffer, high descriptors, quoting
// for re-input and times in seconds.
#include "../shell.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <rt/path.h>

enum { TEMP_CREATE_TRIES = 100, SC_CLOCK_TICKS = 3 };

char *temp_file_name(void)
{
    return tempnam(getenv("TMPDIR"), "sh");
}

void temp_file_remove(char *name)
{
    if (!name)
        return;
    unlink(name);
    free(name);
}

char *(*temp_name_source)(void) = temp_file_name;

// tempnam only proposes a name; another process may take it before us, so
// the file is made with O_EXCL and a clash asks for a new name.
int temp_file_create(char **name)
{
    *name = nullptr;
    for (int tries = 0; tries < TEMP_CREATE_TRIES; tries++) {
        char *candidate = temp_name_source();
        if (!candidate)
            return -1;
        mode_t old_mask = umask(0177);
        int fd = open(candidate, O_CREAT | O_EXCL | O_RDWR, 0600);
        int open_errno = errno;
        umask(old_mask);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        free(candidate);
        errno = open_errno;
        if (open_errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

char *workbuf_path_join(const char *directory, const char *name)
{
    if (directory != work_buffer.data)
        workbuf_set(directory);
    uint32_t n = work_buffer.length;
    if (n > 0 && !is_path_separator(work_buffer.data[n - 1]))
        workbuf_append("/");
    workbuf_append(name);
    // Room for an extension of up to four characters appended in place.
    if (work_buffer.capacity < work_buffer.length + 4)
        workbuf_grow(work_buffer.length + 4);
    return work_buffer.data;
}

char *workbuf_getcwd(void)
{
    if (!work_buffer.data)
        workbuf_reset();
    char *r;
    while (!(r = getcwd(work_buffer.data, work_buffer.capacity + 1)) && errno == ERANGE)
        workbuf_grow(work_buffer.capacity + 64);
    work_buffer.length = r ? (uint32_t)strlen(r) : 0;
    work_buffer.data[work_buffer.length] = 0;
    return r;
}

int fd_move_high(int fd)
{
    int high = fcntl(fd, F_DUPFD, FD_HIGH_FIRST);
    if (high < 0)
        return fd;
    fcntl(high, F_SETFD, FD_CLOEXEC);
    close(fd);
    return high;
}

char *quote_for_reinput(const char *s)
{
    workbuf_set("\"");
    char one[3] = { '\\', 0, 0 };
    for (; *s; s++) {
        bool special = *s == '"' || *s == '\\' || *s == '$' || *s == '`';
        one[0] = special ? '\\' : *s;
        one[1] = special ? *s : 0;
        workbuf_append(one);
    }
    return workbuf_append("\"");
}

char *format_seconds(long ticks, char *out, int plain)
{
    long per_second = sysconf(SC_CLOCK_TICKS);
    if (per_second <= 0)
        per_second = 100;
    int decimals = per_second <= 100 ? 2 : per_second <= 1000 ? 3 : 6;
    double seconds = (double)ticks / (double)per_second;
    if (plain) {
        sprintf(out, "%.*f", decimals, seconds);
        return out;
    }
    long minutes = (long)seconds / 60;
    sprintf(out, "%ldm%*.*fs", minutes, decimals + 3, decimals, seconds - 60.0 * (double)minutes);
    return out;
}
