/* Time-zone state and rules behind localtime and ctime. */
#ifndef RT_TIME_H
#define RT_TIME_H

#include <rt/cdefs.h>
#include <time.h>

RT_BEGIN
enum { RULE_JULIAN = 0, RULE_DAY = 1, RULE_MONTH = 2 };

/* One transition into or out of daylight time. */
typedef struct TransitionRule {
    int kind;      /* RULE_JULIAN: Jn, day 1..365 without Feb 29; RULE_DAY: n, 0..365; RULE_MONTH: Mm.w.d */
    int day;
    int week;      /* 1 to 5, 5 being the last */
    int month;     /* 0 to 11 */
    int weekday;   /* 0 Sunday to 6 */
    long time;     /* seconds after local midnight, 7200 by default */
} TransitionRule;

/* The process's zone: the globals timezone, daylight and tzname beside these. */
typedef struct TimeZoneState {
    long std_offset;        /* = timezone */
    long dst_offset;        /* daylight offset, seconds to add to local daylight time */
    int has_daylight;       /* = daylight */
    char std_name[4];
    char dst_name[4];
    TransitionRule start, end;
} TimeZoneState;

/* Parses a TZ value; 0 when it does not follow the grammar. */
int tz_parse(const char *tz, TimeZoneState *zone);
/* Fills the state from the Windows zone settings; always succeeds. */
void system_time_zone(TimeZoneState *zone);
/* The same from a TIME_ZONE_INFORMATION record. */
struct _TIME_ZONE_INFORMATION;
void zone_from_information(const struct _TIME_ZONE_INFORMATION *tzi, TimeZoneState *zone);
/* The first Sunday of April to the last Sunday of October, both at 02:00. */
void zone_default_rules(TimeZoneState *zone);
/* Cuts a long zone name down to the initials of its last three words, in place. */
void zone_initials(char *name);
/* Whether a broken-down local standard time lies in daylight time under zone. */
int zone_in_daylight(const TimeZoneState *zone, const struct tm *tm);
/* The zone that tzset settled last. */
extern TimeZoneState current_zone;
/* Days since 1970-01-01 of a civil date (month 0..11). */
long days_from_civil(int year, int month, int mday);
RT_END

#endif
