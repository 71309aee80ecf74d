/* The per-process table of file descriptors over Win32 handles. */
#ifndef RT_FD_H
#define RT_FD_H

#include <rt/cdefs.h>

RT_BEGIN
/* A slot holds 0 (free), FD_ABSENT (open, but no handle) or a Win32 handle. */
#define FD_FREE ((void *)0)
#define FD_ABSENT ((void *)-1)

/* Per-descriptor flags beside the handle. */
#define FDF_APPEND 0x01    /* every write goes to the end of the file */
#define FDF_INHERIT 0x02   /* the handle is inheritable (dup, dup2, F_DUPFD, F_SETFD) */

typedef struct FdTable {
    int count;
    void **slots;
    unsigned char *flags;
} FdTable;

extern FdTable fd_table;
extern volatile int interrupted_flag;   /* set by the console control handler */

int fdtable_init(void);
int fd_alloc(void *handle);
int fd_install(int fd, void *handle);
int fd_release(int fd);
void *fd_handle(int fd);                /* the slot's value, or FD_FREE for a bad descriptor */
void *fd_duplicate(void *handle, int inherit);   /* same access; FD_FREE and errno on failure */
void std_handles_from_fds(void);
void fd_close_all(void);
void fd_set_append(int fd, int on);
int fd_get_append(int fd);
void fd_set_inherit(int fd, int on);
int fd_get_inherit(int fd);
int errno_from_win32(void);             /* sets errno from GetLastError, returns -1 */
int errno_from_code(unsigned long code);
/* The file attributes a mode's bits stand for (rt/mode.h), 0 for none. */
unsigned long attributes_from_mode(unsigned int mode);
RT_END

#endif
