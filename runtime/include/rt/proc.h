/* Process creation and waiting: the records and switches behind the spawn
   family, waitpid, popen and system. */
#ifndef RT_PROC_H
#define RT_PROC_H

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>
#include <rt/cdefs.h>

RT_BEGIN
/* One per child started and not yet reported by waitpid; newest first. */
typedef struct ChildRecord {
    unsigned long pid;
    void *handle;               /* closed once reaped */
    unsigned char reaped;       /* non-zero once exit_code is read */
    unsigned long exit_code;    /* as GetExitCodeProcess gives it */
    struct ChildRecord *next;
} ChildRecord;

extern ChildRecord *child_list;

/* Switches of spawnve; see spawn.cpp. */
extern int spawn_window_program;   /* the program has no console */
extern int spawn_new_console;      /* with the above: the child gets a console of its own */
void set_spawn_token(void *token);  /* a logon token; (void *)-1 for none */
void spawn_new_group(void);
void spawn_same_group(void);

/* The creation calls of spawnve, defaulting to the real ones; tests put
   fakes here.  The arguments are CreateProcessA's (and the token first for
   CreateProcessAsUserA), spelled without windows.h. */
typedef struct SpawnCalls {
    int (__stdcall *create_process)(const char *application, char *line, void *process_security,
                                    void *thread_security, int inherit, unsigned long flags,
                                    void *environment, const char *directory, void *startup,
                                    void *information);
    int (__stdcall *create_process_as_user)(void *token, const char *application, char *line,
                                            void *process_security, void *thread_security,
                                            int inherit, unsigned long flags, void *environment,
                                            const char *directory, void *startup,
                                            void *information);
} SpawnCalls;

extern SpawnCalls spawn_calls;
extern const SpawnCalls real_spawn_calls;

/* The interpreter kind by the last four characters: .com 0, .exe 1,
   .ksh 2, .bat 3, .cmd 4; -1 otherwise (and for names under five). */
int executable_kind(const char *path);
char **prepend_interpreter(const char *interpreter, const char *option, char *const *argv);
/* The command-line form of one argument; dst may be NULL to measure. */
size_t quote_argument(char *dst, const char *arg);
/* The form of one argument of a batch file behind "cmd /s /c", which the
   command interpreter can never read as more than one inert word. */
size_t quote_batch_argument(char *dst, const char *arg);
/* The longest command line Windows accepts, without its NUL. */
#define COMMAND_LINE_MAX 32766

/* waitpid's status for an exit code. */
int wait_status(unsigned long exit_code);
void **live_child_handles(int extra, int *count, int *reaped);
/* Waits up to timeout_ms (0xFFFFFFFF: no limit) until one of count handles
   is signalled, also beyond the system's 64 per wait: the index of one,
   -1 on timeout, -2 when the wait fails (errno set). */
int wait_any_handle(void *const *handles, int count, unsigned long timeout_ms);
long long filetime_to_ticks(const void *filetime);

/* Program search along a search path (see exec.cpp); the found name in a
   heap block, or NULL with errno. */
char *search_program(const char *file, const char *path_list);
int run_association(const char *path, char *const *argv, char *const *envp, int spawn);
char *expand_association_command(const char *command, const char *path, char *const *argv);

/* The default command interpreter and its option ("-c" or "/c"). */
const char *command_interpreter(const char **option);
void interpreter_defaults(const char **interpreter, const char **option);
FILE *popen_shell(const char *command, const char *mode, const char *interpreter,
                  const char *option);
FILE *popen_argv(const char *mode, const char *path, char *const *argv);
pid_t spawn_with_stdio(const char *path, char *const *argv, int child_end, int std_fd);
int system_shell(const char *command, const char *interpreter, const char *option);
RT_END

#endif
