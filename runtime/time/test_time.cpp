// Time conversion, the TZ grammar and the Windows zone.
#include "check.h"
#include <string.h>
#include <stdlib.h>
#include <time.h>
#include <rt/time.h>
#include <windows.h>

extern "C" char **environ;

// The test's own environment: TZ alone, or nothing.
static char tz_entry[128];
static char *test_env[2];

static void set_tz(const char *tz)
{
    if (tz) {
        strcpy(tz_entry, "TZ=");
        strcat(tz_entry, tz);
        test_env[0] = tz_entry;
    } else {
        test_env[0] = nullptr;
    }
    test_env[1] = nullptr;
    environ = test_env;
}

struct TzCase {
    const char *tz;
    int ok;
    long std_offset, dst_offset;
    int daylight;
    const char *std_name, *dst_name;
    int start_kind, start_month, start_week, start_day;
    long start_time, end_time;
};

static const TzCase tz_cases[] = {
    { "EST5EDT", 1, 18000, 14400, 1, "EST", "EDT", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "MEZ-1MESZ,M3.5.0/2,M10.5.0/3", 1, -3600, -7200, 1, "MEZ", "MES", RULE_MONTH, 2, 5, 0, 7200, 10800 },
    { "EST5EDT,M4.1.0,M10.5.0", 1, 18000, 14400, 1, "EST", "EDT", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "AEST-10AEDT,M10.5.0,M3.5.0", 1, -36000, -39600, 1, "AES", "AED", RULE_MONTH, 9, 5, 0, 7200, 7200 },
    { "JST-9", 1, -32400, -32400, 0, "JST", "", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "Pacific8", 1, 28800, 28800, 0, "Pac", "", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "XST3:30XDT2", 1, 12600, 7200, 1, "XST", "XDT", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "UTC0UTC", 1, 0, -3600, 0, "UTC", "UTC", RULE_MONTH, 3, 1, 0, 7200, 7200 },
    { "CET-1CEST,J60/1:30,300", 1, -3600, -7200, 1, "CET", "CES", RULE_JULIAN, 0, 0, 0, 5400, 7200 },
    { "5", 0 },
    { "EST", 0 },
    { "", 0 },
    { "EST25", 0 },
    { "EST5:60", 0 },
    { "EST5EDT,M13.1.0,M10.5.0", 0 },
    { "EST5EDT,M4.6.0,M10.5.0", 0 },
    { "EST5EDT,M4.1.7,M10.5.0", 0 },
    { "EST5EDT,M4.1.0", 0 },
    { "EST5EDT,M4.1.0,M10.5.0x", 0 },
    { "EST5EDT,J0,J100", 0 },
    { "EST5EDT4junk", 0 },
};

static void test_tz_grammar(void)
{
    for (const TzCase &c : tz_cases) {
        test_case(c.tz);
        TimeZoneState z;
        int ok = tz_parse(c.tz, &z);
        CHECK_EQ(ok, c.ok);
        if (!ok || !c.ok)
            continue;
        CHECK_EQ(z.std_offset, c.std_offset);
        CHECK_EQ(z.dst_offset, c.dst_offset);
        CHECK_EQ(z.has_daylight, c.daylight);
        CHECK_STR(z.std_name, c.std_name);
        CHECK_STR(z.dst_name, c.dst_name);
        CHECK_EQ(z.start.kind, c.start_kind);
        if (c.start_kind == RULE_MONTH) {
            CHECK_EQ(z.start.month, c.start_month);
            CHECK_EQ(z.start.week, c.start_week);
            CHECK_EQ(z.start.weekday, c.start_day);
        }
        CHECK_EQ(z.start.time, c.start_time);
        CHECK_EQ(z.end.time, c.end_time);
    }
    test_case(nullptr);
    // Only the first 69 characters count: junk after them is never seen.
    char longtz[100] = "EST5EDT,M4.1.0/02:00:00,M10.5.0/02:00:";
    while (strlen(longtz) < 69)
        strcat(longtz, "0");
    TimeZoneState z;
    CHECK_EQ(tz_parse(longtz, &z), 1);
    strcat(longtz, "junk");
    CHECK_EQ(tz_parse(longtz, &z), 1);
    longtz[60] = 'x';
    CHECK_EQ(tz_parse(longtz, &z), 0);
}

struct CtimeCase {
    const char *tz;
    long t;
    const char *want;
    int isdst;
};

static const CtimeCase ctime_cases[] = {
    { "EST5EDT,M4.1.0,M10.5.0", 954658798, "Sun Apr  2 01:59:58 2000\n", 0 },
    { "EST5EDT,M4.1.0,M10.5.0", 954658800, "Sun Apr  2 03:00:00 2000\n", 1 },
    { "EST5EDT,M4.1.0,M10.5.0", 972799198, "Sun Oct 29 01:59:58 2000\n", 1 },
    { "EST5EDT,M4.1.0,M10.5.0", 972799200, "Sun Oct 29 01:00:00 2000\n", 0 },
    { "AEST-10AEDT,M10.5.0,M3.5.0", 947937600, "Sat Jan 15 23:00:00 2000\n", 1 },
    { "AEST-10AEDT,M10.5.0,M3.5.0", 963662400, "Sat Jul 15 22:00:00 2000\n", 0 },
    { "GMT0", 0, "Thu Jan  1 00:00:00 1970\n", 0 },
    { "JST-9", 0, "Thu Jan  1 09:00:00 1970\n", 0 },
    { "GMT0", 951782400, "Tue Feb 29 00:00:00 2000\n", 0 },
    { "GMT0", 2147483647, "Tue Jan 19 03:14:07 2038\n", 0 },
    { "GMT0", -63158400, "Mon Jan  1 00:00:00 1968\n", 0 },
    { "MEZ-1MESZ,M3.5.0/2,M10.5.0/3", 972781199, "Sun Oct 29 02:59:59 2000\n", 1 },
    { "MEZ-1MESZ,M3.5.0/2,M10.5.0/3", 972781200, "Sun Oct 29 02:00:00 2000\n", 0 },
};

static void test_ctime(void)
{
    for (const CtimeCase &c : ctime_cases) {
        test_case(c.want);
        set_tz(c.tz);
        time_t t = c.t;
        CHECK_STR(ctime(&t), c.want);
        CHECK_EQ(localtime(&t)->tm_isdst, c.isdst);
    }
    test_case(nullptr);
    set_tz("EST5EDT");
    tzset();
    CHECK_EQ(timezone, 18000);
    CHECK_EQ(daylight, 1);
    CHECK_STR(tzname[0], "EST");
    CHECK_STR(tzname[1], "EDT");
    set_tz("JST-9");
    tzset();
    CHECK_EQ(daylight, 0);
    CHECK_STR(tzname[1], "");
}

static void test_gmtime(void)
{
    time_t t = 951782400;
    struct tm *tm = gmtime(&t);
    CHECK_EQ(tm->tm_year, 100);
    CHECK_EQ(tm->tm_mon, 1);
    CHECK_EQ(tm->tm_mday, 29);
    CHECK_EQ(tm->tm_yday, 59);
    CHECK_EQ(tm->tm_wday, 2);
    CHECK_EQ(tm->tm_isdst, 0);
    t = 951868800;   // the next day
    tm = gmtime(&t);
    CHECK_EQ(tm->tm_mon, 2);
    CHECK_EQ(tm->tm_mday, 1);
    t = 978220800;   // 2000-12-31, the 366th day
    CHECK_EQ(gmtime(&t)->tm_yday, 365);
    t = -1;
    tm = gmtime(&t);
    CHECK_EQ(tm->tm_year, 69);
    CHECK_EQ(tm->tm_hour, 23);
    CHECK_EQ(tm->tm_sec, 59);

    // time() agrees with the system clock.
    SYSTEMTIME st;
    GetSystemTime(&st);
    time_t now = time(nullptr), also;
    time(&also);
    tm = gmtime(&now);
    CHECK_EQ(tm->tm_year + 1900, st.wYear);
    CHECK_EQ(tm->tm_yday, gmtime(&also)->tm_yday);
    CHECK(now > 1600000000);
}

static void test_asctime(void)
{
    struct tm tm = { 5, 4, 3, 9, 12, 99, 7, 0, 0 };
    CHECK_STR(asctime(&tm), "??? ???  9 03:04:05 1999\n");
    struct tm neg = { -1, -2, -3, -4, -1, -2000, -1, 0, 0 };
    CHECK_STR(asctime(&neg), "??? ??? -4 -3:-2:-1 -100\n");
    // Every field at its widest stays inside the buffer.
    struct tm wide = { -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, 0, 2147483647, 0, 0, 0 };
    char *s = asctime(&wide);
    CHECK_STR(s, "Sun Jan -2147483648 -2147483648:-2147483648:-2147483648 2147485547\n");
}

struct InitialsCase {
    const char *name, *want;
};

static const InitialsCase initials_cases[] = {
    { "Eastern Standard Time", "EST" },
    { "W. Europe Standard Time", "EST" },
    { "W. Europe Daylight Time", "EDT" },
    { "GMT", "GMT" },
    { "Coordinated Universal Time", "CUT" },
    { "Tokyo  Time", "TT" },
    { "UTC+12", "U" },
    { "", "" },
};

static void test_initials(void)
{
    for (const InitialsCase &c : initials_cases) {
        test_case(c.name);
        char buf[80];
        strcpy(buf, c.name);
        zone_initials(buf);
        CHECK_STR(buf, c.want);
    }
    test_case(nullptr);
}

static void wide_copy(WCHAR *dst, const char *src)
{
    while ((*dst++ = (WCHAR)(unsigned char)*src++))
        ;
}

// The Windows zone: daylight follows the rules, not the season of the call,
// and each transition keeps its own hour.
static void test_windows_zone(void)
{
    TIME_ZONE_INFORMATION tzi = {};
    tzi.Bias = -60;
    tzi.StandardBias = 0;
    tzi.DaylightBias = -60;
    wide_copy(tzi.StandardName, "W. Europe Standard Time");
    wide_copy(tzi.DaylightName, "W. Europe Daylight Time");
    tzi.DaylightDate.wMonth = 3;
    tzi.DaylightDate.wDay = 5;
    tzi.DaylightDate.wHour = 2;
    tzi.StandardDate.wMonth = 10;
    tzi.StandardDate.wDay = 5;
    tzi.StandardDate.wHour = 3;
    TimeZoneState z;
    zone_from_information(&tzi, &z);
    CHECK_EQ(z.std_offset, -3600);
    CHECK_EQ(z.dst_offset, -7200);
    CHECK_EQ(z.has_daylight, 1);
    CHECK_STR(z.std_name, "EST");
    CHECK_STR(z.dst_name, "EDT");
    CHECK_EQ(z.start.month, 2);
    CHECK_EQ(z.start.week, 5);
    CHECK_EQ(z.start.time, 7200);
    CHECK_EQ(z.end.month, 9);
    CHECK_EQ(z.end.time, 10800);
    // On the end day 01:30 standard time is 02:30 daylight time, before the
    // zone's own 03:00 end; 02:00 standard time is 03:00 daylight time.
    struct tm tm = {};
    tm.tm_year = 100;
    tm.tm_yday = 302;   // Oct 29 2000
    tm.tm_hour = 1;
    tm.tm_min = 30;
    CHECK_EQ(zone_in_daylight(&z, &tm), 1);
    tm.tm_hour = 2;
    CHECK_EQ(zone_in_daylight(&z, &tm), 0);
    tm.tm_yday = 196;   // July
    CHECK_EQ(zone_in_daylight(&z, &tm), 1);

    TIME_ZONE_INFORMATION flat = {};
    flat.Bias = -540;
    wide_copy(flat.StandardName, "Tokyo Standard Time");
    wide_copy(flat.DaylightName, "Tokyo Daylight Time");
    zone_from_information(&flat, &z);
    CHECK_EQ(z.has_daylight, 0);
    CHECK_EQ(z.std_offset, -32400);
    CHECK_STR(z.std_name, "TST");

    // Without TZ, and with a TZ that does not parse, the system zone is used.
    TimeZoneState sys;
    system_time_zone(&sys);
    set_tz(nullptr);
    tzset();
    CHECK_EQ(timezone, sys.std_offset);
    CHECK_EQ(daylight, sys.has_daylight);
    set_tz("EST");
    tzset();
    CHECK_EQ(timezone, sys.std_offset);
    CHECK_STR(tzname[0], sys.std_name);
}

int main()
{
    test_tz_grammar();
    test_ctime();
    test_gmtime();
    test_asctime();
    test_initials();
    test_windows_zone();
    return check_summary();
}
