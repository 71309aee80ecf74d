// The -f field:value parser of the account programs, over a table shaped
// like acctshow's: an argument is accepted only for a known field (by
// either name, in any case), a text value is stored whole and alone, a
// yes/no value is 0 or 1, and a refused argument changes no row.
#include "fuzz.h"
#include "netapi.h"
#include <stdarg.h>
#include <strings.h>

// The parser's neighbours in the programs: the reporter and the wide copy.
extern "C" int error_report(const char *format, ...)
{
    return 0;
}

wchar_t *to_wide_or_exit(const char *text)
{
    size_t n = strlen(text);
    wchar_t *w = (wchar_t *)malloc((n + 1) * sizeof(wchar_t));
    for (size_t i = 0; i <= n; i++)
        w[i] = (unsigned char)text[i];
    return w;
}

static FieldOption fresh_table[] = {
    { "FullName", "n", FIELD_TEXT },
    { "Privilege", "at", FIELD_PRIVILEGE },
    { "AccountDisable", "al", FIELD_YES_NO },
    { "Lockout", "lo", FIELD_YES_NO },
    { "Comment", "c", FIELD_TEXT },
    { nullptr },
};

static bool known_field(const char *argument)
{
    const char *colon = strchr(argument, ':');
    size_t n = colon ? (size_t)(colon - argument) : strlen(argument);
    for (const FieldOption *row = fresh_table; row->long_name; row++)
        if ((strlen(row->long_name) == n && strncasecmp(row->long_name, argument, n) == 0) ||
            (strlen(row->short_name) == n && strncasecmp(row->short_name, argument, n) == 0))
            return true;
    return false;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *argument = (char *)malloc(size + 1);
    memcpy(argument, data, size);
    argument[size] = 0;
    FieldOption table[sizeof fresh_table / sizeof fresh_table[0]];
    memcpy(table, fresh_table, sizeof table);
    int accepted = parse_field_option(table, argument);
    const char *colon = strchr(argument, ':');
    FUZZ_CHECK(accepted == 0 || accepted == 1, "result is 0 or 1");
    if (!known_field(argument))
        FUZZ_CHECK(!accepted, "an unknown field is refused");
    int set = 0;
    for (FieldOption *row = table; row->long_name; row++) {
        if (!row->set)
            continue;
        set++;
        FUZZ_CHECK(accepted && colon, "a row is set only by an accepted value");
        if (row->kind == FIELD_YES_NO)
            FUZZ_CHECK(row->yes_no == 0 || row->yes_no == 1, "yes/no is 0 or 1");
        else
            FUZZ_CHECK(strcmp(row->narrow_value, colon + 1) == 0, "the value is stored whole");
        if (row->kind == FIELD_TEXT) {
            size_t n = strlen(colon + 1);
            FUZZ_CHECK(row->wide_value && row->wide_value[n] == 0, "the wide value ends with the text");
        }
        free(row->wide_value);
    }
    FUZZ_CHECK(set <= 1, "one argument sets one row");
    free(argument);
    return 0;
}
