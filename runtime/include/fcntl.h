#ifndef _FCNTL_H_
#define _FCNTL_H_

#include <sys/types.h>
#include <rt/cdefs.h>

#define O_RDONLY 0
#define O_WRONLY 1
#define O_RDWR 2
#define O_ACCMODE 3
#define O_APPEND 0x8
#define O_CREAT 0x200
#define O_TRUNC 0x400
#define O_EXCL 0x800
/* A private scratch file: no other open of it succeeds while it is open,
   and the system deletes it when its last handle closes, however the
   process ends. */
#define O_TEMPORARY 0x40
#define O_BINARY 0      /* descriptors never translate; streams do */
#define O_TEXT 0

#define F_DUPFD 0
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define F_GETLK 5
#define F_SETLK 6
#define F_SETLKW 7
#define FD_CLOEXEC 1

#define F_RDLCK 1
#define F_WRLCK 2
#define F_UNLCK 3

struct flock {
    short l_type;
    short l_whence;
    long l_start;
    long l_len;
};

RT_BEGIN
int open(const char *path, int flags, ...);
int creat(const char *path, mode_t mode);
int fcntl(int fd, int cmd, ...);
RT_END

#endif
