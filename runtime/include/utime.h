/* File access and modification times. */
#ifndef _UTIME_H_
#define _UTIME_H_

#include <sys/types.h>
#include <rt/cdefs.h>

struct utimbuf {
    time_t actime;
    time_t modtime;
};

RT_BEGIN
int utime(const char *path, const struct utimbuf *times);
RT_END

#endif
