// The printf engine: a table of formats run through sprintf, snprintf
// (truncated), fprintf to a binary file and, in a child process, printf to
// a text-mode standard output that is a file.  Built twice: TEST_FLOATS
// marks the build linked with the floating-point engine.
#include "check.h"
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <stdlib.h>
#include <limits.h>
#include <float.h>
#include <rt/format.h>

#ifdef TEST_FLOATS
#define TEST_NAME "test_format_float"
#define FL(want_float, want_int, ...) fmt_check(want_float, __VA_ARGS__)
#else
#define TEST_NAME "test_format"
#define FL(want_float, want_int, ...) fmt_check(want_int, __VA_ARGS__)
#endif

static bool print_mode;
static FILE *log_file;
static char *expected;       // every result, one per line
static size_t expected_len;

static void fmt_check(const char *want, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    if (print_mode) {
        vprintf(fmt, ap);
        va_end(ap);
        putchar('\n');
        return;
    }
    test_case(fmt);
    static char buf[8192];
    int n = vsprintf(buf, fmt, ap);
    va_end(ap);
    CHECK_STR(buf, want);
    CHECK_EQ(n, strlen(want));

    // snprintf truncates but counts everything.
    char small[8];
    memset(small, 'z', sizeof small);
    va_start(ap, fmt);
    n = vsnprintf(small, 5, fmt, ap);
    va_end(ap);
    CHECK_EQ(n, strlen(want));
    CHECK(strncmp(small, want, 4) == 0 && strlen(small) == (strlen(want) < 4 ? strlen(want) : 4));
    CHECK_EQ(small[5], 'z');

    va_start(ap, fmt);
    n = vfprintf(log_file, fmt, ap);
    va_end(ap);
    CHECK_EQ(n, strlen(want));
    fputc('\n', log_file);

    size_t len = strlen(want);
    expected = (char *)realloc(expected, expected_len + len + 2);
    memcpy(expected + expected_len, want, len);
    expected_len += len;
    expected[expected_len++] = '\n';
    expected[expected_len] = 0;
}

static void run_cases(void)
{
    // Integers.
    fmt_check("-2147483648", "%d", INT_MIN);
    fmt_check("-2147483648", "%5d", INT_MIN);
    fmt_check(" -2147483648|-2147483648 ", "%12d|%-12d", INT_MIN, INT_MIN);
    fmt_check("-2147483648 2147483647", "%ld %li", LONG_MIN, LONG_MAX);
    fmt_check("-0042|42   |+0| 0", "%05d|%-05d|%+d|% d", -42, 42, 0, 0);
    fmt_check("-0042", "%05d", -42);
    fmt_check("42   |", "%-05d|", 42);
    fmt_check("+0  0", "%+d % d", 0, 0);
    fmt_check("010 0xff 0XFF 0", "%#o %#x %#X %#x", 8, 255, 255, 0);
    fmt_check("-005|+005|010", "%.3d|%+.3d|%#.3o", -5, 5, 8);
    fmt_check("    -005|005     |     005", "%8.3d|%-8.3d|%08.3d", -5, 5, 5);
    fmt_check("0x000ff|      001f|0", "%#.5x|%10.4x|%#o", 255, 0x1f, 0);
    fmt_check("   +3| 0003|+0000|-0003", "%+5d|% 05d|%+05d|%05d", 3, 3, 0, -3);
    fmt_check("4294967295 ffffffff ABCDEF 17777777777", "%u %x %X %o", -1, -1, 0xABCDEF, INT_MAX);
    fmt_check("1234", "%p", (void *)0x1234);
    fmt_check("70000 70000", "%hd %lu", 70000, 70000ul);
    fmt_check("0", "%.0d", 0);
    fmt_check("3    |", "%5-d|", 3);   // flags in any order

    // Characters and strings.
    fmt_check("A|  B|C  |", "%c|%3c|%-3c|", 'A', 'B', 'C');
    fmt_check("abc|   ab|ab   |000ab", "%.3s|%5s|%-5s|%05s", "abcdef", "ab", "ab", "ab");
    fmt_check("(null)|", "%s|", (char *)nullptr);
    fmt_check("x", "%S", "x");
    fmt_check("y%", "%y%%");
    fmt_check("%|", "%5%|");
    fmt_check("abc", "abc%");

    // Widths and precisions from the arguments.
    fmt_check("    1|2    |3    |", "%*d|%-*d|%*d|", 5, 1, 5, 2, -5, 3);
    fmt_check("7|007|abc|ab", "%.*d|%.*d|%.*s|%.*s", -1, 7, 3, 7, -1, "abc", 2, "abc");

    // Floating point.
    FL("0.000000e+00 1e+04 1.000000E+100", "NO FLOATS NO FLOATS NO FLOATS", "%e %.0e %E", 0.0, 12345.0, 1e100);
    FL("100000 1e+06 0.0001 1e-05", "NO FLOATS NO FLOATS NO FLOATS NO FLOATS", "%g %g %g %g",
       100000.0, 1000000.0, 0.0001, 0.00001);
    FL("1.500000 7", "NO FLOATS 7", "%f %d", 1.5, 7);
    FL("0.000000", "NO FLOATS", "%f", -0.0000001);
    FL("2.67 0.125 0.12", "NO FLOATS NO FLOATS NO FLOATS", "%.2f %.3f %.2f", 2.675, 0.125, 0.125);
    FL("0 2 2 -2", "NO FLOATS NO FLOATS NO FLOATS NO FLOATS", "%.0f %.0f %.0f %.0f", 0.5, 1.5, 2.5, -1.5);
    FL("     Inf|Inf|-Inf|NaN|-NaN|Inf   |", "NO FLOATS|NO FLOATS|NO FLOATS|NO FLOATS|NO FLOATS|NO FLOATS|",
       "%8f|%08f|%f|%e|%g|%-6g|", __builtin_inf(), __builtin_inf(), -__builtin_inf(), __builtin_nan(""),
       -__builtin_nan(""), __builtin_inf());
    FL("99999999999999996973312221251036165947450327545502362648241750950346848435554075534196338404706251"
       "868027512415973882408182135734368278484639385041047239877871023591066789981811181813306167128854888448.000000",
       "NO FLOATS", "%f", 1e200);
    FL("17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817"
       "15404589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685"
       "08455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124"
       "858368.000000",
       "NO FLOATS", "%f", DBL_MAX);
    FL("1.797693e+308 1.7976931348623157e+308", "NO FLOATS NO FLOATS", "%e %.17g", DBL_MAX, DBL_MAX);
    FL("+0.000e+00| 1.000000|-00003.142|1.23e+04  |", "NO FLOATS|NO FLOATS|NO FLOATS|NO FLOATS|",
       "%+.3e|% f|%010.3f|%-10.2e|", 0.0, 1.0, -3.14159, 12345.678);
    FL("1E-10 0 1e+02 1.23457e+08 0.000123", "NO FLOATS NO FLOATS NO FLOATS NO FLOATS NO FLOATS",
       "%G %g %.0g %g %.3g", 1e-10, 0.0, 123.0, 123456789.0, 0.0001234);
    FL(" 10.0|1.0e+01|1.00e+03", "NO FLOATS|NO FLOATS|NO FLOATS", "%5.1f|%.1e|%.2e", 9.96, 9.96, 999.5);
    FL("0.000|4.940656e-324|0.10000000000000000555", "NO FLOATS|NO FLOATS|NO FLOATS",
       "%.3f|%e|%.20f", 1e-300, 5e-324, 0.1);
    FL("0.0000000000000000000000000000010000000000", "NO FLOATS", "%.40f", 1e-30);
    // Round trips: 15 significant digits give back the value's digits, 17 the value.
    FL("0.1 0.10000000000000001 0.333333333333333 0.33333333333333331", "NO FLOATS NO FLOATS NO FLOATS NO FLOATS",
       "%.15g %.17g %.15g %.17g", 0.1, 0.1, 1.0 / 3, 1.0 / 3);
    FL("123456.789 9.9999999999999992e+22 4.94065645841247e-324 2.2250738585072e-308",
       "NO FLOATS NO FLOATS NO FLOATS NO FLOATS", "%.15g %.17g %.15g %.15g", 123456.789, 1e23, 5e-324, DBL_MIN);
}

static void test_count_and_long_output(void)
{
    test_case("%n");
    char buf[64];
    int n = -1, m = -1;
    sprintf(buf, "abc%nde%nf", &n, &m);
    CHECK_EQ(n, 3);
    CHECK_EQ(m, 5);
    CHECK_STR(buf, "abcdef");

    // A field longer than the stream buffer, and one with newlines, into a file.
    test_case("long field");
    FILE *f = fopen("long.txt", "wb");
    CHECK(f != nullptr);
    if (!f)
        return;
    CHECK_EQ(fprintf(f, "%3000s|\n%-2000d|", "x", 5), 3002 + 2001);
    fclose(f);
    size_t len = 0;
    char *got = test_read_file("long.txt", &len);
    CHECK_EQ(len, 5003);
    CHECK(got && got[2999] == 'x' && got[3000] == '|' && got[3001] == '\n' && got[3002] == '5' &&
          got[3003] == ' ' && got[5002] == '|');
    free(got);
}

// A printf whose output fails gives a negative result.
static void test_failed_output(void)
{
    test_case("failed output");
    test_write_file("ro.txt", "data", 4);
    FILE *f = fopen("ro.txt", "r");
    CHECK(f != nullptr);
    if (!f)
        return;
    int n = fprintf(f, "%d lines\n", 3);
    fflush(f);
    n = n < 0 ? n : fprintf(f, "%s\n", "more");
    CHECK(n < 0);
    CHECK(ferror(f));
    fclose(f);
}

static void test_conversion_routines(void)
{
    struct Cvt {
        double v;
        int n;
        bool fixed;
        const char *digits;
        int dp, neg;
    };
    static const Cvt cases[] = {
        { 3.14159, 3, false, "314", 1, 0 },
        { 0.0, 3, false, "000", 1, 0 },
        { -1234.5, 4, false, "1234", 4, 1 },   // a tie goes to the even digit
        { 99.99, 2, false, "10", 3, 0 },
        { 2.5, 0, true, "2", 1, 0 },
        { 0.001, 2, true, "", -2, 0 },
        { -0.006, 2, true, "1", -1, 1 },
        { 1e-5, 3, false, "100", -4, 0 },
    };
    for (const Cvt &c : cases) {
        test_case(c.digits);
        int dp = 99, neg = 99;
        const char *d = c.fixed ? fcvt(c.v, c.n, &dp, &neg) : ecvt(c.v, c.n, &dp, &neg);
        CHECK_STR(d, c.digits);
        CHECK_EQ(dp, c.dp);
        CHECK_EQ(neg, c.neg);
    }
    test_case("fcvt of 1e300");
    int dp, neg;
    const char *d = fcvt(1e300, 10, &dp, &neg);
    CHECK_EQ(dp, 301);
    CHECK_EQ(strlen(d), ECVT_BUFFER - 1);
    CHECK(strncmp(d, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
                     "0437044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900"
                     "5936895323497079994508111903896764088007465274278014249457925878882005684283811566947219638686"
                     "545940054016000000", 306) == 0);

    struct G {
        double v;
        int n;
        const char *want;
    };
    static const G gs[] = {
        { 1234.5, 6, "1234.5" }, { 1e-5, 3, "1e-05" }, { 0.0, 4, "0" },
        { 123456789.0, 4, "1.235e+08" }, { -0.25, 2, "-0.25" }, { 1e100, 3, "1e+100" },
    };
    for (const G &g : gs) {
        test_case(g.want);
        char buf[64];
        CHECK_STR(gcvt(g.v, g.n, buf), g.want);
    }
}

// Runs this program again with "print": printf to its standard output,
// which the harness makes a file; text mode writes each LF as CR LF.
static void test_printf_to_file(void)
{
    test_case("printf child");
    ChildResult r;
    CHECK(run_child(test_command(TEST_NAME, "print"), nullptr, nullptr, 0, &r));
    CHECK_EQ(r.exit_code, 0);
    char *want = (char *)malloc(expected_len * 2 + 1);
    size_t w = 0;
    for (size_t i = 0; i < expected_len; i++) {
        if (expected[i] == '\n')
            want[w++] = '\r';
        want[w++] = expected[i];
    }
    CHECK_MEM(r.out, r.out_len, want, w);
    free(want);
    child_result_free(&r);
}

int main(int argc, char **argv)
{
    if (argc > 1 && !strcmp(argv[1], "print")) {
        print_mode = true;
        run_cases();
        return 0;
    }
    log_file = fopen("log.txt", "wb");
    CHECK(log_file != nullptr);
    run_cases();
    fclose(log_file);
    size_t len = 0;
    char *got = test_read_file("log.txt", &len);
    test_case("fprintf to a file");
    CHECK_MEM(got, len, expected, expected_len);
    free(got);
    test_printf_to_file();
    test_count_and_long_output();
    test_failed_output();
    test_conversion_routines();
    return check_summary();
}
