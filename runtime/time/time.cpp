// Broken-down time, the classic text form and the POSIX TZ grammar.
// No Win32 here: the system clock and the Windows zone live in systime.cpp.
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <rt/time.h>

static char std_name_buf[4] = "UTC";
static char dst_name_buf[4] = "UTC";
long timezone;
int daylight;
char *tzname[2] = { std_name_buf, dst_name_buf };
TimeZoneState current_zone;

enum { SECS_PER_DAY = 86400, DAYS_1968_TO_1970 = 731, TZ_MAX_USED = 69 };

static const short days_before_month[13] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };

// Every fourth year: the range of a 32-bit time_t holds no century exception.
static bool leap_year(int year) { return (year & 3) == 0; }

static int month_length(int year, int month)
{
    return days_before_month[month + 1] - days_before_month[month] + (month == 1 && leap_year(year));
}

long days_from_civil(int year, int month, int mday)
{
    long days = 0;
    for (int y = 1970; y < year; y++)
        days += 365 + leap_year(y);
    for (int y = year; y < 1970; y++)
        days -= 365 + leap_year(y);
    return days + days_before_month[month] + (month > 1 && leap_year(year)) + mday - 1;
}

static struct tm tm_buf;

// Days are counted from 1968-01-01, a Monday and the first day of a leap-year
// cycle, so one cycle of 1461 days gives four years.
static struct tm *break_down(long t, struct tm *tm)
{
    long secs = t % SECS_PER_DAY, days = t / SECS_PER_DAY;
    if (secs < 0) {
        secs += SECS_PER_DAY;
        days--;
    }
    tm->tm_sec = (int)(secs % 60);
    tm->tm_min = (int)(secs / 60 % 60);
    tm->tm_hour = (int)(secs / 3600);
    long d = days + DAYS_1968_TO_1970;
    if (d < 0)
        d = 0;   // before 1968: outside the range handled
    tm->tm_wday = (int)((d + 1) % 7);
    int year = 1968 + (int)(d / 1461) * 4;
    long r = d % 1461;
    if (r >= 366) {
        r -= 366;
        year += 1 + (int)(r / 365);
        r %= 365;
    }
    tm->tm_year = year - 1900;
    tm->tm_yday = (int)r;
    int month = 0;
    while (month < 11 && r >= days_before_month[month + 1] + (month + 1 > 1 && leap_year(year)))
        month++;
    tm->tm_mon = month;
    tm->tm_mday = (int)(r - days_before_month[month] - (month > 1 && leap_year(year))) + 1;
    tm->tm_isdst = 0;
    return tm;
}

extern "C" struct tm *gmtime(const time_t *t)
{
    return break_down(*t, &tm_buf);
}

// The day of the year (0-based) on which a rule falls in the given year.
static int rule_yday(const TransitionRule *r, int year)
{
    switch (r->kind) {
    case RULE_JULIAN:
        return r->day - 1 + (leap_year(year) && r->day >= 60);
    case RULE_DAY:
        return r->day;
    default: {
        long first = days_from_civil(year, r->month, 1);
        int first_wday = (int)(((first + 4) % 7 + 7) % 7);   // 1970-01-01 was a Thursday
        int mday = 1 + (r->weekday - first_wday + 7) % 7 + (r->week - 1) * 7;
        while (mday > month_length(year, r->month))
            mday -= 7;
        return days_before_month[r->month] + (r->month > 1 && leap_year(year)) + mday - 1;
    }
    }
}

int zone_in_daylight(const TimeZoneState *zone, const struct tm *tm)
{
    if (!zone->has_daylight)
        return 0;
    int year = tm->tm_year + 1900;
    int start = rule_yday(&zone->start, year), end = rule_yday(&zone->end, year);
    int day = tm->tm_yday;
    long tod = tm->tm_hour * 3600L + tm->tm_min * 60 + tm->tm_sec;
    // The end rule's time is daylight time; tm is standard time.
    long tod_daylight = tod + (zone->std_offset - zone->dst_offset);
    if (day == start && day == end)
        return tod >= zone->start.time && tod_daylight < zone->end.time;
    if (day == start)
        return tod >= zone->start.time;
    if (day == end)
        return tod_daylight < zone->end.time;
    if (start < end)
        return day > start && day < end;
    return day > start || day < end;
}

// --- TZ grammar: std offset [dst [offset] [,start[/time],end[/time]]]

static bool name_char(char c)
{
    return c && c != '+' && c != ',' && c != '-' && c != ':' && !(c >= '0' && c <= '9');
}

static bool read_number(const char **p, long lo, long hi, long *value)
{
    const char *s = *p;
    if (!(*s >= '0' && *s <= '9'))
        return false;
    long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (v > hi)
            return false;
    }
    if (v < lo)
        return false;
    *value = v;
    *p = s;
    return true;
}

static bool read_name(const char **p, char out[4])
{
    const char *s = *p;
    int n = 0;
    while (name_char(*s)) {
        if (n < 3)
            out[n++] = *s;
        s++;
    }
    out[n] = 0;
    *p = s;
    return n > 0;
}

// hh[:mm[:ss]] as seconds.
static bool read_clock(const char **p, long *secs)
{
    long h, m = 0, s = 0;
    if (!read_number(p, 0, 24, &h))
        return false;
    if (**p == ':') {
        ++*p;
        if (!read_number(p, 0, 59, &m))
            return false;
        if (**p == ':') {
            ++*p;
            if (!read_number(p, 0, 59, &s))
                return false;
        }
    }
    *secs = h * 3600 + m * 60 + s;
    return true;
}

static bool read_offset(const char **p, long *secs)
{
    bool east = false;
    if (**p == '+' || **p == '-') {
        east = **p == '-';
        ++*p;
    }
    if (!read_clock(p, secs))
        return false;
    if (east)
        *secs = -*secs;
    return true;
}

static bool read_rule(const char **p, TransitionRule *r)
{
    long a, b, c;
    r->time = 7200;
    if (**p == 'J') {
        ++*p;
        if (!read_number(p, 1, 365, &a))
            return false;
        r->kind = RULE_JULIAN;
        r->day = (int)a;
    } else if (**p == 'M') {
        ++*p;
        if (!read_number(p, 1, 12, &a) || *(*p)++ != '.' || !read_number(p, 1, 5, &b) ||
            *(*p)++ != '.' || !read_number(p, 0, 6, &c))
            return false;
        r->kind = RULE_MONTH;
        r->month = (int)a - 1;
        r->week = (int)b;
        r->weekday = (int)c;
    } else {
        if (!read_number(p, 0, 365, &a))
            return false;
        r->kind = RULE_DAY;
        r->day = (int)a;
    }
    if (**p == '/') {
        ++*p;
        if (!read_clock(p, &r->time))
            return false;
    }
    return true;
}

void zone_default_rules(TimeZoneState *z)
{
    z->start = TransitionRule{ RULE_MONTH, 0, 1, 3, 0, 7200 };
    z->end = TransitionRule{ RULE_MONTH, 0, 5, 9, 0, 7200 };
}

int tz_parse(const char *tz, TimeZoneState *zone)
{
    char text[TZ_MAX_USED + 1];
    size_t n = strlen(tz);
    if (n > TZ_MAX_USED)
        n = TZ_MAX_USED;
    memcpy(text, tz, n);
    text[n] = 0;

    TimeZoneState z = {};
    const char *p = text;
    if (!read_name(&p, z.std_name) || !read_offset(&p, &z.std_offset))
        return 0;
    zone_default_rules(&z);
    if (*p) {
        if (!read_name(&p, z.dst_name))
            return 0;
        z.dst_offset = z.std_offset - 3600;
        if (*p && *p != ',' && !read_offset(&p, &z.dst_offset))
            return 0;
        if (*p == ',') {
            p++;
            if (!read_rule(&p, &z.start) || *p++ != ',' || !read_rule(&p, &z.end))
                return 0;
        }
        if (*p)
            return 0;
    } else {
        z.dst_offset = z.std_offset;
    }
    z.has_daylight = z.dst_name[0] && strcmp(z.dst_name, z.std_name) != 0;
    *zone = z;
    return 1;
}

void zone_initials(char *name)
{
    if (strlen(name) == 3)
        return;
    // The start of every blank-separated word; the last three give the initials.
    const char *starts[3] = {};
    int words = 0;
    for (const char *s = name; *s; s++)
        if (*s != ' ' && (s == name || s[-1] == ' ')) {
            if (words == 3) {
                starts[0] = starts[1];
                starts[1] = starts[2];
                words = 2;
            }
            starts[words++] = s;
        }
    char out[4];
    for (int i = 0; i < words; i++)
        out[i] = *starts[i];
    out[words] = 0;
    strcpy(name, out);
}

extern "C" void tzset(void)
{
    const char *tz = getenv("TZ");
    if (!tz || !tz_parse(tz, &current_zone))
        system_time_zone(&current_zone);
    timezone = current_zone.std_offset;
    daylight = current_zone.has_daylight;
    strcpy(std_name_buf, current_zone.std_name);
    strcpy(dst_name_buf, current_zone.dst_name);
}

extern "C" struct tm *localtime(const time_t *t)
{
    tzset();
    break_down(*t - current_zone.std_offset, &tm_buf);
    if (zone_in_daylight(&current_zone, &tm_buf)) {
        break_down(*t - current_zone.dst_offset, &tm_buf);
        tm_buf.tm_isdst = 1;
    }
    return &tm_buf;
}

// --- asctime: "%3.3s %3.3s %2d %02d:%02d:%02d %04d\n"

static char *put_int(char *out, long long v, int width, char pad)
{
    char digits[24];
    int n = 0;
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - (unsigned long long)v : (unsigned long long)v;
    do
        digits[n++] = (char)('0' + u % 10);
    while ((u /= 10));
    int len = n + neg;
    if (pad == ' ')
        for (; len < width; len++)
            *out++ = ' ';
    if (neg)
        *out++ = '-';
    if (pad == '0')
        for (; len < width; len++)
            *out++ = '0';
    while (n)
        *out++ = digits[--n];
    return out;
}

// Room for every field at its widest (ten digits and a sign each).
static char asctime_buf[3 + 1 + 3 + 1 + 5 * 12 + 21 + 2];

extern "C" char *asctime(const struct tm *tm)
{
    static const char weekdays[] = "SunMonTueWedThuFriSat";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char *o = asctime_buf;
    const char *w = tm->tm_wday >= 0 && tm->tm_wday < 7 ? weekdays + 3 * tm->tm_wday : "???";
    const char *m = tm->tm_mon >= 0 && tm->tm_mon < 12 ? months + 3 * tm->tm_mon : "???";
    memcpy(o, w, 3);
    o[3] = ' ';
    memcpy(o + 4, m, 3);
    o[7] = ' ';
    o = put_int(o + 8, tm->tm_mday, 2, ' ');
    *o++ = ' ';
    o = put_int(o, tm->tm_hour, 2, '0');
    *o++ = ':';
    o = put_int(o, tm->tm_min, 2, '0');
    *o++ = ':';
    o = put_int(o, tm->tm_sec, 2, '0');
    *o++ = ' ';
    o = put_int(o, (long long)tm->tm_year + 1900, 4, '0');
    *o++ = '\n';
    *o = 0;
    return asctime_buf;
}

extern "C" char *ctime(const time_t *t)
{
    return asctime(localtime(t));
}
