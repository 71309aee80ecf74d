// A login shell's trim: the file keeps the records from the oldest indexed
// one up to (not including) the newest, so history_size - 1 commands.  The
// kept bytes go to a new file that is then renamed over the old one, so no
// moment exists at which the history is lost; when the rename cannot
// happen (another shell holds the file open) the file stays as it was.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "history.h"

enum : int { TRIES = 16 };

static char *read_range(unsigned long from, unsigned long to)
{
    size_t n = to - from;
    char *bytes = (char *)malloc(n ? n : 1);
    if (!bytes)
        return nullptr;
    if (fseek(history.file, (long)from, SEEK_SET) != 0 || fread(bytes, 1, n, history.file) != n) {
        free(bytes);
        bytes = nullptr;
    }
    clearerr(history.file);
    fseek(history.file, 0, SEEK_END);
    return bytes;
}

// NAME.new, NAME.new1, ...: created exclusively beside the file, so that
// the rename stays on one volume.
static char *write_new_file(const char *name, const char *bytes, size_t n)
{
    size_t nl = strlen(name);
    char *path = (char *)malloc(nl + 16);
    if (!path)
        return nullptr;
    for (int i = 0; i < TRIES; i++) {
        if (i)
            snprintf(path, nl + 16, "%s.new%d", name, i);
        else
            snprintf(path, nl + 16, "%s.new", name);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        bool ok = write(fd, bytes, n) == (ssize_t)n;
        ok = close(fd) == 0 && ok;
        if (ok)
            return path;
        unlink(path);
        break;
    }
    free(path);
    return nullptr;
}

// 0 only when the file could not be opened again.
int history_trim(void)
{
    history_load_index();
    if (!history.index || history.size < 2 || history.index[0].number == 0)
        return 1;
    unsigned long from = history.index[0].offset;
    unsigned long to = history.index[history.size - 1].offset;
    char *bytes = read_range(from, to);
    if (!bytes)
        return 1;
    char *fresh = write_new_file(history.file_name, bytes, to - from);
    free(bytes);
    if (!fresh)
        return 1;
    fclose(history.file);
    history.file = nullptr;
    bool moved = history_host.rename_file(fresh, history.file_name) == 0;
    if (!moved)
        unlink(fresh);
    free(fresh);
    history.file = history_host.open_stream(history.file_name, "a+b");
    if (!history.file)
        return 0;
    if (moved) {
        int size = history.size;
        if (!history_index_alloc(size))
            return 0;
    }
    return 1;
}
