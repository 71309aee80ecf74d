#ifndef _SYS_TIMES_H_
#define _SYS_TIMES_H_

#include <sys/types.h>
#include <rt/cdefs.h>

/* Counts of 1/100 s ticks. */
struct tms {
    clock_t tms_utime;
    clock_t tms_stime;
    clock_t tms_cutime;
    clock_t tms_cstime;
};

RT_BEGIN
clock_t times(struct tms *buf);
RT_END

#endif
