// Result sets as text, one row per line, and the driver's diagnostics.
#include "odbc.h"
#include <stdio.h>
#include <string.h>
#include <rt/report.h>

SqlSession session;

void print_diagnostics(SqlHandle dbc, SqlHandle stmt)
{
    // A driver that keeps answering must not keep sqlrun here for ever.
    for (int i = 0; i < 64; i++) {
        // Preset: a driver may report a record without filling every part.
        char state[6] = "", message[512] = "";
        long native = 0;
        short length = 0;
        SqlReturn r = odbc.error(session.env, dbc, stmt, state, &native, message, sizeof message, &length);
        if (r != SQL_OK && r != SQL_OK_WITH_INFO)
            break;
        state[sizeof state - 1] = 0;
        message[sizeof message - 1] = 0;
        error_report("SQL Error State: %s\n    Native Error Code: %lX\n    ODBC Error: %s\n", state,
                     (unsigned long)native, message);
    }
}

static void print_header(SqlHandle stmt, short columns)
{
    for (short c = 1; c <= columns; c++) {
        char name[257] = "";
        short length = 0, type = 0, digits = 0, nullable = 0;
        unsigned long size = 0;
        SqlReturn r = odbc.describe_col(stmt, (unsigned short)c, name, sizeof name, &length, &type, &size,
                                        &digits, &nullable);
        if (r != SQL_OK && r != SQL_OK_WITH_INFO)
            name[0] = 0;
        name[sizeof name - 1] = 0;
        if (c > 1)
            fputs(session.separator, stdout);
        fputs(name, stdout);
    }
    putchar('\n');
}

// Whether more of a value follows the piece just given "with information":
// the indicator holds what was left before the call, so a value that fit
// was not cut (the information was some other warning); an empty piece
// moves nothing, and asking again would give the same.
static bool more_follows(const char *piece, long indicator, size_t room)
{
    if (!piece[0])
        return false;
    return indicator == SQL_NO_TOTAL || (indicator >= 0 && (size_t)indicator >= room);
}

// One value, however long: SQLGetData hands it over in pieces of up to
// 256 characters, each reported as truncated until the last.  False when
// the driver failed.
static bool print_value(SqlHandle stmt, unsigned short column)
{
    for (;;) {
        char piece[257] = "";
        long indicator = SQL_NO_TOTAL;
        SqlReturn r = odbc.get_data(stmt, column, SQL_CHAR_DATA, piece, sizeof piece, &indicator);
        if (r == SQL_NO_MORE_DATA)
            return true;
        if (r != SQL_OK && r != SQL_OK_WITH_INFO) {
            print_diagnostics(nullptr, stmt);
            return false;
        }
        if (indicator == SQL_VALUE_NULL) {
            fputs("<null>", stdout);
            return true;
        }
        piece[sizeof piece - 1] = 0;
        fputs(piece, stdout);
        if (r == SQL_OK || !more_follows(piece, indicator, sizeof piece))
            return true;
    }
}

static bool print_row(SqlHandle stmt, short columns)
{
    for (short c = 1; c <= columns; c++) {
        if (c > 1)
            fputs(session.separator, stdout);
        if (!print_value(stmt, (unsigned short)c)) {
            putchar('\n');
            return false;
        }
    }
    putchar('\n');
    return true;
}

int print_result_set(SqlHandle stmt)
{
    short columns = 0;
    if (odbc.num_result_cols(stmt, &columns) != SQL_OK || columns <= 0)
        return 0;
    print_header(stmt, columns);
    for (;;) {
        SqlReturn r = odbc.fetch(stmt);
        if (r == SQL_NO_MORE_DATA)
            return 0;
        if (r == SQL_OK_WITH_INFO)
            print_diagnostics(nullptr, stmt);
        else if (r != SQL_OK) {
            // A failed fetch ends the set: a driver that fails again on
            // every call would otherwise keep sqlrun here for ever.
            print_diagnostics(nullptr, stmt);
            return 1;
        }
        if (!print_row(stmt, columns))
            return 1;
    }
}
