// The -f field:value options of acctshow and teamshow.
#include "netapi.h"
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <wchar.h>
#include <rt/regex.h>
#include <rt/report.h>

static FieldOption *find_field(FieldOption *table, const char *name)
{
    for (FieldOption *row = table; row->long_name; row++)
        if (strcasecmp(row->long_name, name) == 0 || strcasecmp(row->short_name, name) == 0)
            return row;
    return nullptr;
}

FieldOption *field_row(FieldOption *table, const char *long_name)
{
    return find_field(table, long_name);
}

void field_options_clear(FieldOption *table)
{
    for (FieldOption *row = table; row->long_name; row++)
        if (row->wide_value)
            explicit_bzero(row->wide_value, wcslen(row->wide_value) * sizeof *row->wide_value);
}

// The locale's answer, and "1" and "0" in every locale.
static int yes_no_value(const char *value)
{
    int answer = match_yes_no(value);
    if (answer >= 0)
        return answer;
    if (strcmp(value, "1") == 0)
        return 1;
    if (strcmp(value, "0") == 0)
        return 0;
    return -1;
}

int parse_field_option(FieldOption *table, const char *argument)
{
    const char *colon = strchr(argument, ':');
    size_t n = colon ? (size_t)(colon - argument) : strlen(argument);
    char *name = (char *)malloc(n + 1);
    if (!name) {
        error_report("0##Insufficient memory");
        exit(1);
    }
    memcpy(name, argument, n);
    name[n] = 0;
    FieldOption *row = find_field(table, name);
    int accepted = row != nullptr;
    if (row && colon) {
        const char *value = colon + 1;
        if (row->kind == FIELD_YES_NO) {
            int answer = yes_no_value(value);
            if (answer < 0) {
                error_report("0##-f %s: field value must be yes/no", name);
                accepted = 0;
            } else {
                row->yes_no = answer;
                row->set = 1;
            }
        } else {
            if (row->kind == FIELD_TEXT) {
                free(row->wide_value);
                row->wide_value = to_wide_or_exit(value);
            }
            row->narrow_value = value;
            row->set = 1;
        }
    }
    free(name);
    return accepted;
}
