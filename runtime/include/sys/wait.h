#ifndef _SYS_WAIT_H_
#define _SYS_WAIT_H_

#include <sys/types.h>
#include <rt/cdefs.h>

#define WNOHANG 1

/* A normal exit keeps its code in bits 8 to 15; a child ended by a signal
   or an exception has the signal number in the low byte. */
#define WIFEXITED(s) (((s) & 0xFF) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xFF)
#define WIFSIGNALED(s) (((s) & 0xFF) != 0)
#define WTERMSIG(s) ((s) & 0xFF)

RT_BEGIN
pid_t waitpid(pid_t pid, int *status, int options);
pid_t wait(int *status);
RT_END

#endif
