// Changing directory with PWD and OLDPWD, and the shell's own streams.
#include "../shell.h"
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int shell_chdir(const char *path)
{
    if (chdir(path) != 0)
        return -1;
    Variable *pwd = var_lookup("PWD", 0);
    const char *old = var_text(pwd, 0);
    char *saved = save_string(text_is_unset(old) ? "" : old);
    var_set_text(var_lookup("OLDPWD", 0), 0, saved);
    free(saved);
    if (workbuf_getcwd())
        var_set_text(var_lookup("PWD", 0), 0, work_buffer.data);
    return 0;
}

FILE *open_high_stream(const char *name, const char *mode)
{
    FILE *f = fopen(name, mode);
    if (!f)
        return nullptr;
    int fd = fileno(f);
    int high = fd_move_high(fd);
    // The stream keeps its buffer and mode; only its descriptor moves.
    f->fd = high;
    cloexec_mark(high, 1);
    return f;
}

int is_regular_file(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
