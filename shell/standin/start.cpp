// Stand-in for the host layer's program start until it exists: programs
// and batch files through the runtime's spawn; anything else is not a
// program format, which the caller runs as a script.
#include "../shell.h"
#include <errno.h>
#include <process.h>
#include <rt/proc.h>

enum { KIND_COM = 0, KIND_EXE = 1, KIND_BAT = 3, KIND_CMD = 4 };

long start_program(const char *path, char **argv, char **envp)
{
    int kind = executable_kind(path);
    if (kind != KIND_COM && kind != KIND_EXE && kind != KIND_BAT && kind != KIND_CMD) {
        errno = ENOEXEC;
        return -1;
    }
    return spawnve(path, argv, envp);
}
