// A text file no program format fits runs as a script of this shell: the
// forked copy (or the shell itself, for exec) starts over in place with the
// file as its script instead of starting a new shell process.
#include "../shell.h"
#include <stdlib.h>

char *restart_path;
char **restart_argv;
int restart_count;

void restart_as_script(const char *path, char **argv)
{
    int argc = 0;
    while (argv[argc])
        argc++;
    char **copy = (char **)check_alloc(calloc((size_t)argc + 1, sizeof *copy));
    for (int i = 0; i < argc; i++)
        copy[i] = save_string(argv[i]);
    restart_path = save_string(path);
    restart_argv = copy;
    longjmp(main_jump, 2);
}
