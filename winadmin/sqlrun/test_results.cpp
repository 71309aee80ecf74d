// sqlrun's result sets against a driver the test plays: values handed
// over in pieces, NULLs, and drivers that fail while fetching, which the
// SQLite driver never does.
#include "check.h"
#include "odbc.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static struct {
    int columns;
    int rows;            // rows SQLFetch reports before "no data"
    int fetched;
    int fetch_calls;
    bool fetch_fails;    // every fetch fails, as a broken driver's might
    int error_calls;
    const char *value;   // each column's value; NULL: SQL NULL
    unsigned short column;   // the column SQLGetData last handed over
    size_t given;            // how much of its value it has handed over
    bool data_fails;
    bool info_always;        // every piece "with information", as for a warning
    int data_calls;
    bool silent_errors;      // SQLError reports a record but fills nothing
    bool silent_names;       // SQLDescribeCol succeeds but fills nothing
} drv;

static SqlReturn __stdcall fake_cols(SqlHandle, short *count)
{
    *count = (short)drv.columns;
    return SQL_OK;
}

static SqlReturn __stdcall fake_describe(SqlHandle, unsigned short column, char *name, short max, short *len,
                                         short *, unsigned long *, short *, short *)
{
    if (drv.silent_names)
        return SQL_OK;
    snprintf(name, (size_t)max, "c%d", column);
    *len = (short)strlen(name);
    return SQL_OK;
}

static SqlReturn __stdcall fake_fetch(SqlHandle)
{
    drv.fetch_calls++;
    if (drv.fetch_fails)
        return SQL_FAILED;
    if (drv.fetched == drv.rows)
        return SQL_NO_MORE_DATA;
    drv.fetched++;
    drv.column = 0;
    return SQL_OK;
}

// As a driver does: at most buffer_len - 1 characters and a NUL a call,
// "with information" while more remains, "no data" once all was given.
static SqlReturn __stdcall fake_get_data(SqlHandle, unsigned short column, short, void *buffer, long buffer_len,
                                         long *indicator)
{
    if (drv.data_fails)
        return SQL_FAILED;
    // Bounded, so that a sqlrun that keeps asking shows as a repeated value.
    if (drv.info_always) {
        if (++drv.data_calls > 4)
            return SQL_NO_MORE_DATA;
        size_t n = strlen(drv.value);
        memcpy(buffer, drv.value, n + 1);
        *indicator = (long)n;
        return SQL_OK_WITH_INFO;
    }
    if (column != drv.column) {
        drv.column = column;
        drv.given = 0;
    }
    if (!drv.value) {
        *indicator = SQL_VALUE_NULL;
        return SQL_OK;
    }
    size_t total = strlen(drv.value);
    if (drv.given == total && total > 0)
        return SQL_NO_MORE_DATA;
    size_t left = total - drv.given, n = left < (size_t)buffer_len - 1 ? left : (size_t)buffer_len - 1;
    memcpy(buffer, drv.value + drv.given, n);
    ((char *)buffer)[n] = 0;
    *indicator = (long)left;
    drv.given += n;
    return drv.given < total ? SQL_OK_WITH_INFO : SQL_OK;
}

static SqlReturn __stdcall fake_error(SqlHandle, SqlHandle, SqlHandle, char *state, long *native, char *message,
                                      short, short *len)
{
    if (drv.error_calls++ % 2)
        return SQL_NO_MORE_DATA;
    if (drv.silent_errors)
        return SQL_OK;
    strcpy(state, "HY000");
    *native = 1;
    strcpy(message, "the driver failed");
    *len = 17;
    return SQL_OK;
}

static char long_value[1001];

struct Scenario {
    const char *name;
    int columns, rows;
    const char *value;
    bool fetch_fails, data_fails;
    const char *want_out;        // standard output, CR LF folded
    unsigned long want_result;   // the exit code: print_result_set's result
    int want_fetches;            // -1: not checked
    bool info_always, silent_errors;
    const char *want_err;        // in standard error; NULL: the driver's message when it failed
    bool silent_names;
};

static char long_row[2100];

static const Scenario scenarios[] = {
    { "long", 2, 1, long_value, false, false, long_row, 0, -1 },
    { "nulls", 2, 2, nullptr, false, false, "c1,c2\n<null>,<null>\n<null>,<null>\n", 0, -1 },
    { "fetch-fails", 1, 5, "x", true, false, "c1\n", 1, 1 },
    { "data-fails", 2, 3, "x", false, true, "c1,c2\n\n", 1, 1 },
    // A warning on a value that fit is no sign that more follows.
    { "warning", 1, 1, "abc", false, false, "c1\nabc\n", 0, -1, true },
    // Nothing the driver left unwritten is printed.
    { "unfilled-diagnostics", 1, 5, "x", true, false, "c1\n", 1, 1, false, true,
      "SQL Error State: \n    Native Error Code: 0\n    ODBC Error: \n" },
    { "unfilled-names", 2, 1, "x", false, false, ",\nx,x\n", 0, -1, false, false, nullptr, true },
};

// Leaves the stack below the caller full of bytes that are no text's end,
// so that a buffer read before anything was written into it shows.
static __attribute__((noinline)) void soil_stack(void)
{
    volatile char dirt[16384];
    for (size_t i = 0; i < sizeof dirt; i++)
        dirt[i] = 'X';
}

// The child: one scenario's result set on its standard output; the exit
// code is the result, plus 0x100 times the fetches made.
static int play(const Scenario &s)
{
    memset(&drv, 0, sizeof drv);
    drv.columns = s.columns;
    drv.rows = s.rows;
    drv.value = s.value;
    drv.fetch_fails = s.fetch_fails;
    drv.data_fails = s.data_fails;
    drv.info_always = s.info_always;
    drv.silent_errors = s.silent_errors;
    drv.silent_names = s.silent_names;
    soil_stack();
    int result = print_result_set(nullptr);
    fflush(stdout);
    _exit(result | drv.fetch_calls << 8);
}

static void fold_crlf(char *text)
{
    char *w = text;
    for (char *r = text; *r; r++)
        if (!(r[0] == '\r' && r[1] == '\n'))
            *w++ = *r;
    *w = 0;
}

int main(int argc, char **argv)
{
    odbc.num_result_cols = fake_cols;
    odbc.describe_col = fake_describe;
    odbc.fetch = fake_fetch;
    odbc.get_data = fake_get_data;
    odbc.error = fake_error;
    session.separator = ",";
    for (int i = 0; i < 1000; i++)
        long_value[i] = (char)('a' + i % 26);
    snprintf(long_row, sizeof long_row, "c1,c2\n%s,%s\n", long_value, long_value);
    for (const Scenario &s : scenarios)
        if (argc > 1 && strcmp(argv[1], s.name) == 0)
            return play(s);

    for (const Scenario &s : scenarios) {
        test_case(s.name);
        ChildResult r;
        if (!CHECK(run_child(test_command("test_sqlrun_results", s.name), nullptr, "", 0, &r)))
            continue;
        fold_crlf(r.out);
        fold_crlf(r.err);
        CHECK_STR(r.out, s.want_out);
        CHECK_EQ(r.exit_code & 0xFF, s.want_result);
        if (s.want_fetches >= 0)
            CHECK_EQ(r.exit_code >> 8, s.want_fetches);
        if (s.want_err)
            CHECK(test_contains(r.err, s.want_err));
        else
            CHECK_EQ(!!test_contains(r.err, "the driver failed"), s.fetch_fails || s.data_fails);
        child_result_free(&r);
    }
    return check_summary();
}
