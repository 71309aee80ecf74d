// The access lists of permset's -g, -d and -x options: comma-separated
// items, "user:rights[:inheritance]" (or a bare user for -x).  Rights and
// inheritance are numbers or blank-separated short names.  No windows.h:
// the parser also builds natively for fuzzing.
#ifndef ACCESS_LIST_H
#define ACCESS_LIST_H

enum AccessParse {
    ACCESS_OK,
    ACCESS_MISSING_RIGHTS,   // an item without ":"
    ACCESS_BAD_NUMBER,       // a number with characters left over
    ACCESS_UNKNOWN_NAME,     // a name not in the table
};

struct AccessItem {
    const char *trustee;           // points into the item
    unsigned long rights;
    unsigned long inheritance;
};

// Splits `list` in place at its commas; calls `each` for every non-empty
// item with `context`; stops at the first non-zero answer and returns it.
int access_list_each(char *list, int (*each)(char *item, void *context), void *context);

// Parses one item in place.  On failure *bad names the offending text.
AccessParse parse_access_item(char *item, AccessItem *out, const char **bad);

// A rights or inheritance value alone; `inheritance` picks the table.
AccessParse parse_access_value(char *text, bool inheritance, unsigned long *value, const char **bad);

#endif
