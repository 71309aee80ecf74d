// sqlrun's records: the ODBC types and values it uses, the driver
// manager's functions bound at run time, and what the modules share.
#ifndef SQLRUN_ODBC_H
#define SQLRUN_ODBC_H

#include <stdio.h>

typedef void *SqlHandle;
typedef short SqlReturn;

enum {
    SQL_OK = 0,
    SQL_OK_WITH_INFO = 1,
    SQL_NO_MORE_DATA = 100,
    SQL_FAILED = -1,
};
enum {
    SQL_TEXT_NTS = -3,            // the text ends in a NUL
    SQL_VALUE_NULL = -1,          // SQLGetData's indicator of a NULL
    SQL_NO_TOTAL = -4,            // its indicator of a length it cannot tell
    SQL_CHAR_DATA = 1,            // SQL_C_CHAR
    SQL_STATEMENT_DROP = 1,       // SQLFreeStmt's SQL_DROP
    SQL_FIRST_SOURCE = 2,         // SQLDataSources' SQL_FETCH_FIRST
    SQL_NEXT_SOURCE = 1,          // SQL_FETCH_NEXT
    SQL_COMPLETE_REQUIRED = 3,    // SQLDriverConnect's completion mode
};

// The driver manager's functions, in the order of the binding table.
struct OdbcApi {
    SqlReturn(__stdcall *alloc_env)(SqlHandle *env);
    SqlReturn(__stdcall *free_env)(SqlHandle env);
    SqlReturn(__stdcall *alloc_connect)(SqlHandle env, SqlHandle *dbc);
    SqlReturn(__stdcall *free_connect)(SqlHandle dbc);
    SqlReturn(__stdcall *connect)(SqlHandle dbc, const char *dsn, short dsn_len, const char *user,
                                  short user_len, const char *password, short password_len);
    SqlReturn(__stdcall *driver_connect)(SqlHandle dbc, void *window, const char *in, short in_len, char *out,
                                         short out_max, short *out_len, unsigned short completion);
    SqlReturn(__stdcall *disconnect)(SqlHandle dbc);
    SqlReturn(__stdcall *alloc_stmt)(SqlHandle dbc, SqlHandle *stmt);
    SqlReturn(__stdcall *free_stmt)(SqlHandle stmt, unsigned short option);
    SqlReturn(__stdcall *exec_direct)(SqlHandle stmt, const char *text, long len);
    SqlReturn(__stdcall *num_result_cols)(SqlHandle stmt, short *count);
    SqlReturn(__stdcall *describe_col)(SqlHandle stmt, unsigned short column, char *name, short name_max,
                                       short *name_len, short *type, unsigned long *size, short *digits,
                                       short *nullable);
    SqlReturn(__stdcall *fetch)(SqlHandle stmt);
    SqlReturn(__stdcall *get_data)(SqlHandle stmt, unsigned short column, short c_type, void *buffer,
                                   long buffer_len, long *indicator);
    SqlReturn(__stdcall *error)(SqlHandle env, SqlHandle dbc, SqlHandle stmt, char *state, long *native,
                                char *message, short message_max, short *message_len);
    SqlReturn(__stdcall *get_info)(SqlHandle dbc, unsigned short item, void *value, short value_max,
                                   short *value_len);
    SqlReturn(__stdcall *tables)(SqlHandle stmt, const char *catalog, short catalog_len, const char *schema,
                                 short schema_len, const char *table, short table_len, const char *type,
                                 short type_len);
    SqlReturn(__stdcall *data_sources)(SqlHandle env, unsigned short direction, char *name, short name_max,
                                       short *name_len, char *description, short description_max,
                                       short *description_len);
};

extern OdbcApi odbc;

// Binds the functions from odbc32; false when the library or one of them
// is missing.
bool odbc_bind(void);

// The session: handles and the options that shape the output.
struct SqlSession {
    SqlHandle env;
    SqlHandle dbc;
    const char *separator;
};

extern SqlSession session;

// Prints the diagnostics of the handles given (NULL for the others).
void print_diagnostics(SqlHandle dbc, SqlHandle stmt);
// Prints the result set of a statement; 0, or 1 when fetching failed.
int print_result_set(SqlHandle stmt);

// One input line of any length without its line end, in *line (grown as
// needed); false at the end of input or on a read error.
bool read_statement(FILE *in, char **line, size_t *capacity);

#endif
