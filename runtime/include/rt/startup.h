/* Program start-up, exit and the runtime's hook variables. */
#ifndef RT_STARTUP_H
#define RT_STARTUP_H

#include <rt/cdefs.h>

RT_BEGIN
typedef void (*ExitHook)(int status);
typedef void (*VoidHook)(void);
typedef int (*PremainHook)(void);

extern ExitHook exit_hook;        /* called by _exit just before the process ends */
extern VoidHook atexit_hook;      /* called first by exit: runs the atexit functions */
extern VoidHook stdio_exit_hook;  /* called second by exit: closes the streams */
extern PremainHook premain_hook;  /* when set and it returns 0, main is not run */

extern char **environ;
extern char **drive_entries;      /* the "=X:=dir" entries, kept out of environ */

/* The argument list that the command-line mode builds word by word: the
   final null pointer is appended as an element, so argc is count - 1. */
typedef struct ArgList {
    int count;
    int capacity;      /* 8 at first, doubled whenever count reaches it */
    char **vector;
} ArgList;

/* Appends a heap string (or the closing null pointer); 0, or -1 when the
   vector cannot grow. */
int argv_append(ArgList *list, char *word);

/* Expands a word holding an unquoted *, ? or [ (quotes already removed)
   into list (runtime/dir/glob.cpp); non-zero ends start-up. */
int startup_glob_word(const char *word, ArgList *list);

void empty_exit_hook(int status);
RT_NORETURN void _main(void);
/* _main inside the structured-exception frame of every entry point: an
   unhandled exception ends the process through _exit with its code. */
RT_NORETURN void startup_in_exception_frame(void);
RT_NORETURN void startup_fatal(const char *message);
int set_drive_directory(const char *name, const char *value);

/* The program's own main. */
int main(int argc, char **argv, char **envp);
RT_END

#endif
