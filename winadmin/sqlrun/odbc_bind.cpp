// The ODBC driver manager, bound at run time: without it sqlrun still
// starts and says so, instead of failing to load.
#include "odbc.h"
#include <string.h>
#include <rt/win32.h>

OdbcApi odbc;

// The rows follow the order of OdbcApi's fields.
static DllEntry entries[] = {
    { "SQLAllocEnv", nullptr },    { "SQLFreeEnv", nullptr },      { "SQLAllocConnect", nullptr },
    { "SQLFreeConnect", nullptr }, { "SQLConnect", nullptr },      { "SQLDriverConnect", nullptr },
    { "SQLDisconnect", nullptr },  { "SQLAllocStmt", nullptr },    { "SQLFreeStmt", nullptr },
    { "SQLExecDirect", nullptr },  { "SQLNumResultCols", nullptr }, { "SQLDescribeCol", nullptr },
    { "SQLFetch", nullptr },       { "SQLGetData", nullptr },      { "SQLError", nullptr },
    { "SQLGetInfo", nullptr },     { "SQLTables", nullptr },       { "SQLDataSources", nullptr },
    { nullptr, nullptr },
};

static_assert(sizeof(OdbcApi) == (sizeof entries / sizeof entries[0] - 1) * sizeof(void *),
              "one row per function");

bool odbc_bind(void)
{
    if (!load_dll_entries("odbc32", entries))
        return false;
    void **slots = (void **)&odbc;
    for (size_t i = 0; entries[i].name; i++)
        slots[i] = entries[i].address;
    return true;
}
