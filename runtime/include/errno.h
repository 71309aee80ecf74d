/* errno: positive values are Win32 error codes as the system returns them,
   negative values are the runtime's own POSIX-only conditions. */
#ifndef _ERRNO_H_
#define _ERRNO_H_

#include <rt/cdefs.h>

RT_BEGIN
extern int errno;
RT_END

/* The POSIX names, mapped onto the codes the runtime sets. */
#define EINVAL 1          /* invalid function: bad argument or command */
#define ENOENT 2          /* file not found */
#define ENOTDIR 3         /* path not found, or not a directory */
#define EMFILE 4          /* descriptor table full */
#define EACCES 5          /* access denied */
#define EPERM 5
#define EBADF 6           /* invalid handle */
#define ENOMEM 8          /* not enough memory */
#define EXDEV 17          /* not the same device */
#define EEXIST 183        /* already exists */
#define EPIPE 109         /* broken pipe */
#define EAGAIN 33
#define ECHILD 128
#define EISDIR 5
#define ENOEXEC 193
#define EIO 31

#define EUNKNOWN (-1)     /* unknown error */
#define ENAMETOOLONG (-2) /* name too long */
#define ESPIPE (-3)       /* illegal seek */
#define EDOM (-4)         /* argument too large */
#define E2BIG (-4)
#define ERANGE (-5)       /* result too large */
#define ESRCH (-6)        /* no such process */
#define ENOSPC (-7)       /* no space left on device */
#define ENOTEMPTY (-8)    /* directory not empty */
#define EINTR (-9)        /* interrupt */

#endif
