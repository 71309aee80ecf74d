// sqlrun: runs SQL statements against an ODBC data source and prints the
// result sets as text; also lists the data sources, the tables of a
// source and facts about the connection.
#include "odbc.h"
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <rt/console.h>
#include <rt/message.h>
#include <rt/report.h>

static struct {
    bool stop_at_failure;
    bool info;
    bool unbuffered;
    bool tables;
    const char *dsn;
    const char *user;
    const char *password;
    char *typed_password;
    const char *file;
} opt;

static int usage(void)
{
    fputs(catalog_text(0,
                       "Usage: sqlrun -l\n"
                       "       sqlrun [-eint] [-c column-sep] [-d dsn] [-u user] [-p pass]\n"
                       "          [-f query-file] [query...]\n",
                       "U"),
          stderr);
    return 2;
}

static void list_sources(void)
{
    char name[257], description[257];
    short name_len, description_len;
    unsigned short direction = SQL_FIRST_SOURCE;
    for (;;) {
        name[0] = description[0] = 0;
        SqlReturn r = odbc.data_sources(session.env, direction, name, sizeof name, &name_len, description,
                                        sizeof description, &description_len);
        if (r != SQL_OK && r != SQL_OK_WITH_INFO)
            break;
        name[sizeof name - 1] = description[sizeof description - 1] = 0;
        printf("%-30s%s%s\n", name, session.separator, description);
        direction = SQL_NEXT_SOURCE;
    }
}

// The typed password is cleared as soon as the connection no longer needs
// it, and on every way out before the connection was tried.
static void clear_typed_password(void)
{
    if (opt.typed_password)
        explicit_bzero(opt.typed_password, strlen(opt.typed_password));
}

// 0 when connected.
static int connect_source(void)
{
    SqlReturn r;
    if (opt.dsn) {
        const char *password = opt.typed_password ? opt.typed_password : opt.password;
        r = odbc.connect(session.dbc, opt.dsn, SQL_TEXT_NTS, opt.user, opt.user ? SQL_TEXT_NTS : 0, password,
                         password ? SQL_TEXT_NTS : 0);
        clear_typed_password();
    } else {
        char out[256];
        short out_len;
        r = odbc.driver_connect(session.dbc, console_window(), "", 0, out, sizeof out, &out_len,
                                SQL_COMPLETE_REQUIRED);
    }
    if (r == SQL_OK)
        return 0;
    print_diagnostics(session.dbc, nullptr);
    return r == SQL_OK_WITH_INFO ? 0 : 1;
}

static void print_info(void)
{
    static const struct {
        unsigned short item;
        const char *label;
    } items[] = {
        { 2, "   Data Source Name: %s\n" }, { 6, "        Driver Name: %s\n" },
        { 7, "     Driver Version: %s\n" }, { 77, "Driver ODBC Version: %s\n" },
        { 13, "        Server Name: %s\n" }, { 17, "          DBMS Name: %s\n" },
        { 18, "       DBMS Version: %s\n" }, { 16, "      Database Name: %s\n" },
        { 47, "       Connected As: %s\n\n" },
    };
    for (const auto &row : items) {
        char value[257] = "";
        short length = 0;
        SqlReturn r = odbc.get_info(session.dbc, row.item, value, sizeof value, &length);
        value[sizeof value - 1] = 0;
        if (r == SQL_OK || r == SQL_OK_WITH_INFO)
            printf(row.label, value);
    }
}

static int list_tables(void)
{
    SqlHandle stmt;
    if (odbc.alloc_stmt(session.dbc, &stmt) != SQL_OK) {
        print_diagnostics(session.dbc, nullptr);
        return 1;
    }
    int result = 0;
    SqlReturn r = odbc.tables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    if (r != SQL_OK) {
        print_diagnostics(nullptr, stmt);
        result = r == SQL_OK_WITH_INFO ? 0 : 1;
    }
    if (result == 0)
        result = print_result_set(stmt);
    odbc.free_stmt(stmt, SQL_STATEMENT_DROP);
    return result;
}

// 0, or 1 when the statement failed.
static int run_statement(const char *text)
{
    SqlHandle stmt;
    if (odbc.alloc_stmt(session.dbc, &stmt) != SQL_OK) {
        print_diagnostics(session.dbc, nullptr);
        return 1;
    }
    int result = 0;
    SqlReturn r = odbc.exec_direct(stmt, text, SQL_TEXT_NTS);
    // No data: a searched UPDATE or DELETE that met no row, no failure.
    if (r != SQL_OK && r != SQL_NO_MORE_DATA) {
        print_diagnostics(nullptr, stmt);
        result = r == SQL_OK_WITH_INFO ? 0 : 1;
    }
    if (result == 0 && r != SQL_NO_MORE_DATA)
        result = print_result_set(stmt);
    odbc.free_stmt(stmt, SQL_STATEMENT_DROP);
    return result;
}

// Each returns the status of the last statement run, `status` when none ran.
static int run_operands(int count, char **statements, int status)
{
    for (int i = 0; i < count; i++) {
        status = run_statement(statements[i]);
        if (status && opt.stop_at_failure)
            break;
    }
    return status;
}

static int run_input(FILE *in, const char *name, int status)
{
    char *line = nullptr;
    size_t capacity = 0;
    while (read_statement(in, &line, &capacity)) {
        if (line[strspn(line, " \t")] == 0)
            continue;   // a blank line holds no statement
        status = run_statement(line);
        if (status && opt.stop_at_failure)
            break;
    }
    free(line);
    if (ferror(in)) {
        warn_errno(message_text("180##file \"%s\""), name);
        status = 1;
    }
    return status;
}

static int run_session(int count, char **statements)
{
    FILE *in = stdin;
    const char *in_name = message_text("177##[standard input]");
    if (opt.file) {
        in = fopen(opt.file, "rb");
        if (!in) {
            warn_errno(message_text("3##input file \"%s\""), opt.file);
            return 1;
        }
        in_name = opt.file;
    }
    if (odbc.alloc_connect(session.env, &session.dbc) != SQL_OK) {
        print_diagnostics(nullptr, nullptr);
        if (opt.file)
            fclose(in);
        return 1;
    }
    if (connect_source() != 0) {
        odbc.free_connect(session.dbc);
        if (opt.file)
            fclose(in);
        return 1;
    }
    if (opt.info)
        print_info();
    if (opt.unbuffered)
        setbuf(stdout, nullptr);
    int status = 0;
    if (opt.tables)
        status = list_tables();
    if (count > 0)
        status = run_operands(count, statements, status);
    else
        status = run_input(in, in_name, status);
    odbc.disconnect(session.dbc);
    odbc.free_connect(session.dbc);
    if (opt.file)
        fclose(in);
    return status;
}

int main(int argc, char **argv)
{
    program_name = "sqlrun";
    setlocale(LC_MESSAGES, "");
    session.separator = "\t";
    if (!odbc_bind() || odbc.alloc_env(&session.env) != SQL_OK) {
        error_report("SQLAllocEnv failed");
        return 1;
    }
    int c;
    while ((c = getopt(argc, argv, "eltinc:d:u:p:f:")) != -1) {
        switch (c) {
        case 'l':
            list_sources();
            odbc.free_env(session.env);
            return 0;
        case 'e': opt.stop_at_failure = true; break;
        case 'i': opt.info = true; break;
        case 'n': opt.unbuffered = true; break;
        case 't': opt.tables = true; break;
        case 'c': session.separator = optarg; break;
        case 'd': opt.dsn = optarg; break;
        case 'u': opt.user = optarg; break;
        case 'p': opt.password = optarg; break;
        case 'f': opt.file = optarg; break;
        default:
            odbc.free_env(session.env);
            return usage();
        }
    }
    if (opt.dsn && opt.user && !opt.password) {
        char *typed = getpass("Password: ");
        opt.typed_password = typed ? strdup(typed) : nullptr;
        if (typed)
            explicit_bzero(typed, strlen(typed));
    }
    int status = run_session(argc - optind, argv + optind);
    if (fflush(stdout) != 0) {
        error_report("4##write error on standard output");
        status = 1;
    }
    clear_typed_password();
    free(opt.typed_password);
    odbc.free_env(session.env);
    return status;
}
