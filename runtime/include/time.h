#ifndef _TIME_H_
#define _TIME_H_

#include <stddef.h>
#include <sys/types.h>
#include <rt/cdefs.h>

struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;     /* 0 to 11 */
    int tm_year;    /* years since 1900 */
    int tm_wday;    /* 0 is Sunday */
    int tm_yday;
    int tm_isdst;
};

RT_BEGIN
/* Seconds to add to local standard time to get UTC (west of Greenwich positive). */
extern long timezone;
extern int daylight;
extern char *tzname[2];

time_t time(time_t *t);
struct tm *gmtime(const time_t *t);
struct tm *localtime(const time_t *t);
char *asctime(const struct tm *tm);
char *ctime(const time_t *t);
void tzset(void);
RT_END

#endif
