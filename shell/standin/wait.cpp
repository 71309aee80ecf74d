// Stand-in for the wait for a started program until jobs exist.
#include "../shell.h"
#include <errno.h>
#include <process.h>
#include <sys/wait.h>
#include <rt/proc.h>

int wait_program(long pid)
{
    int status = 0;
    if (waitpid((pid_t)pid, &status, 0) < 0)
        return 127;
    return WEXITSTATUS(status);
}
