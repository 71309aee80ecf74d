// Starting a found program by its extension: executables directly,
// .ksh scripts by their "#!" line, batch files through the command
// interpreter, documents through their file association.
#include "../shell.h"
#include <ctype.h>
#include <stdlib.h>
#include <errno.h>
#include <process.h>
#include <rt/proc.h>
#include <string.h>

enum { KIND_COM = 0, KIND_EXE = 1, KIND_KSH = 2, KIND_BAT = 3, KIND_CMD = 4 };

static void windows_form(char *path)
{
    for (char *p = path; *p; p++)
        *p = *p == '/' ? '\\' : (char)tolower((unsigned char)*p);
}

static long run(const char *path, char **argv, char **envp, int flags)
{
    return (flags & START_EXEC) ? exec_emulation(path, argv, envp) : spawnve(path, argv, envp);
}

// The runtime builds a batch file's command line itself, every argument
// quoted so that the interpreter reads it as one inert word; the
// interpreter named by COMSPEC or ComSpec has to be there.  With neither
// set the runtime takes cmd.exe from the system directory, never a copy
// found along PATH.
static long start_batch(const char *path, char **argv, char **envp, int flags)
{
    const char *interpreter = variable_or_null("COMSPEC");
    if (!interpreter)
        interpreter = variable_or_null("ComSpec");
    if (interpreter && !program_search(interpreter)) {
        errno = ENOENT;
        return -1;
    }
    return run(path, argv, envp, flags);
}

static long start_by_kind(const char *path, char **argv, char **envp, int flags)
{
    int spawn = !(flags & START_EXEC);
    switch (executable_kind(path)) {
    case KIND_COM:
    case KIND_EXE:
        return run(path, argv, envp, flags);
    case KIND_KSH:
        return hashbang_start(path, argv, envp, spawn);
    case KIND_BAT:
    case KIND_CMD:
        return start_batch(path, argv, envp, flags);
    default: {
        long result = run_association(path, argv, envp, spawn);
        if (result < 0 && errno != ERRNO_BAD_FORMAT)
            result = hashbang_start(path, argv, envp, spawn);
        return result;
    }
    }
}

// The program is started by the Windows form of its path; the caller's
// text (a tracked alias, the name a script fallback passes on as $0) stays
// as it was.
long start_program(const char *given, char **argv, char **envp, int flags)
{
    if (interactive_top)
        command_title(argv);
    char *path = save_string(given);
    windows_form(path);
    long result = start_by_kind(path, argv, envp, flags);
    int saved = errno;
    free(path);
    errno = saved;
    return result;
}
