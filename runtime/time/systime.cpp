// The system clock and the Windows time-zone settings.
#include <string.h>
#include <time.h>
#include <rt/time.h>
#include <windows.h>

extern "C" time_t time(time_t *t)
{
    SYSTEMTIME st;
    GetSystemTime(&st);
    long days = days_from_civil(st.wYear, st.wMonth - 1, st.wDay);
    time_t now = ((days * 24 + st.wHour) * 60 + st.wMinute) * 60L + st.wSecond;
    if (t)
        *t = now;
    return now;
}

static void rule_from_date(const SYSTEMTIME *d, TransitionRule *r)
{
    r->time = d->wHour * 3600L + d->wMinute * 60 + d->wSecond;
    if (d->wYear) {
        // An absolute date: the day of that year.
        r->kind = RULE_DAY;
        r->day = (int)(days_from_civil(d->wYear, d->wMonth - 1, d->wDay) -
                       days_from_civil(d->wYear, 0, 1));
        return;
    }
    r->kind = RULE_MONTH;
    r->month = d->wMonth - 1;
    r->week = d->wDay;
    r->weekday = d->wDayOfWeek;
}

static void zone_name(const WCHAR *wide, char out[4])
{
    char name[80];
    int n = WideCharToMultiByte(CP_OEMCP, 0, wide, -1, name, sizeof name, nullptr, nullptr);
    if (n <= 0)
        name[0] = 0;
    name[sizeof name - 1] = 0;
    zone_initials(name);
    strcpy(out, name);
}

// Daylight saving follows whether the zone has rules at all, not whether it
// happens to be in effect now, and each transition keeps the zone's own hour.
void zone_from_information(const TIME_ZONE_INFORMATION *tzi, TimeZoneState *zone)
{
    TimeZoneState z = {};
    z.std_offset = (tzi->Bias + tzi->StandardBias) * 60L;
    z.dst_offset = (tzi->Bias + tzi->DaylightBias) * 60L;
    zone_name(tzi->StandardName, z.std_name);
    zone_name(tzi->DaylightName, z.dst_name);
    z.has_daylight = tzi->DaylightDate.wMonth != 0 && tzi->StandardDate.wMonth != 0 &&
                     z.dst_offset != z.std_offset;
    if (z.has_daylight) {
        rule_from_date(&tzi->DaylightDate, &z.start);
        rule_from_date(&tzi->StandardDate, &z.end);
    } else {
        zone_default_rules(&z);
    }
    *zone = z;
}

void system_time_zone(TimeZoneState *zone)
{
    TIME_ZONE_INFORMATION tzi;
    if (GetTimeZoneInformation(&tzi) == TIME_ZONE_ID_INVALID)
        memset(&tzi, 0, sizeof tzi);
    zone_from_information(&tzi, zone);
}
