/* Starting programs: the spawn family and exec emulated by spawning. */
#ifndef _PROCESS_H_
#define _PROCESS_H_

#include <sys/types.h>
#include <rt/cdefs.h>

RT_BEGIN
/* Each returns the child's process id, or -1 with errno; the child is
   collected with waitpid. */
pid_t spawnve(const char *path, char *const *argv, char *const *envp);
pid_t spawnv(const char *path, char *const *argv);
pid_t spawnvp(const char *file, char *const *argv);
pid_t spawnvpe(const char *file, char *const *argv, char *const *envp);
pid_t spawnl(const char *path, const char *arg0, ...);
pid_t spawnle(const char *path, const char *arg0, ...);   /* ..., NULL, envp */
pid_t spawnlp(const char *file, const char *arg0, ...);

/* exec by spawning, waiting and exiting with the child's status; they
   return only when the program cannot be started (-1). */
int exec_emulation(const char *path, char *const *argv, char *const *envp);
int execve(const char *path, char *const *argv, char *const *envp);
int execv(const char *path, char *const *argv);
int execvp(const char *file, char *const *argv);
int execvpe(const char *file, char *const *argv, char *const *envp);
RT_END

#endif
