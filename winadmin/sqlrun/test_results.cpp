// sqlrun's result sets against a driver the test plays: values handed
// over in pieces, NULLs, and drivers that fail while fetching, which the
// SQLite driver never does.
#include "check.h"
#include "odbc.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
} drv;

static SqlReturn __stdcall fake_cols(SqlHandle, short *count)
{
    *count = (short)drv.columns;
    return SQL_OK;
}

static SqlReturn __stdcall fake_describe(SqlHandle, unsigned short column, char *name, short max, short *len,
                                         short *, unsigned long *, short *, short *)
{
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
    strcpy(state, "HY000");
    *native = 1;
    strcpy(message, "the driver failed");
    *len = 17;
    return SQL_OK;
}

// Runs print_result_set with standard output in a file; returns its text.
static char *result_text(int *result)
{
    fflush(stdout);
    freopen("result.txt", "w", stdout);
    *result = print_result_set(nullptr);
    fflush(stdout);
    freopen("CONOUT$", "w", stdout);
    size_t len;
    char *text = test_read_file("result.txt", &len);
    // Text mode: the lines end in CR LF in the file.
    char *w = text;
    for (char *r = text; r && *r; r++)
        if (*r != '\r')
            *w++ = *r;
    if (w)
        *w = 0;
    return text;
}

static void reset(int columns, int rows, const char *value)
{
    memset(&drv, 0, sizeof drv);
    drv.columns = columns;
    drv.rows = rows;
    drv.value = value;
}

int main()
{
    odbc.num_result_cols = fake_cols;
    odbc.describe_col = fake_describe;
    odbc.fetch = fake_fetch;
    odbc.get_data = fake_get_data;
    odbc.error = fake_error;
    session.separator = ",";
    int result;

    test_case("a value of 1000 characters in four pieces, printed whole");
    static char long_value[1001];
    for (int i = 0; i < 1000; i++)
        long_value[i] = (char)('a' + i % 26);
    reset(2, 1, long_value);
    char *text = result_text(&result);
    char want[2100];
    snprintf(want, sizeof want, "c1,c2\n%s,%s\n", long_value, long_value);
    CHECK_STR(text, want);
    CHECK_EQ(result, 0);
    free(text);

    test_case("NULL values");
    reset(2, 2, nullptr);
    text = result_text(&result);
    CHECK_STR(text, "c1,c2\n<null>,<null>\n<null>,<null>\n");
    free(text);

    test_case("a fetch that keeps failing ends the result set");
    reset(1, 5, "x");
    drv.fetch_fails = true;
    text = result_text(&result);
    CHECK_STR(text, "c1\n");
    CHECK_EQ(result, 1);
    CHECK_EQ(drv.fetch_calls, 1);
    free(text);

    test_case("a value that cannot be fetched ends the result set");
    reset(2, 3, "x");
    drv.data_fails = true;
    text = result_text(&result);
    CHECK_STR(text, "c1,c2\n\n");
    CHECK_EQ(result, 1);
    CHECK_EQ(drv.fetch_calls, 1);
    free(text);
    return check_summary();
}
