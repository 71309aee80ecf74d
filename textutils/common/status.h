// Status objects: how the diff engine, the HTML splitter and tagcmp report
// a condition to the program above them instead of printing it.
//
// A null Status pointer means success.  Any other status carries a 16-bit
// code (facility * 2048 + index into the facility's table), the errno value
// of the moment and a finished message text owned by the status.  The
// program at the top prints status_text() and calls status_free().
//
// When memory runs out, every creation returns status_out_of_memory, a
// static record that status_free() ignores, so it can be returned and
// reported any number of times.
#ifndef TEXTUTILS_STATUS_H
#define TEXTUTILS_STATUS_H

#include <stdarg.h>

struct Status {
    unsigned short code;
    int error;          // errno when the condition arose, 0 when none applies
    char *text;
};

// One facility's messages: catalogue-tagged texts indexed by
// code - facility * 2048.  Markers such as "%1$s" only document which
// argument is meant; arguments are always taken in order.
struct StatusTable {
    unsigned long facility;
    const char *const *texts;
    unsigned count;
};

enum : unsigned {
    STATUS_FACILITY_SPAN = 2048,
    // Generic facility 0.
    ST_CANT_OPEN = 0,          // file name, error text
    ST_NO_TEMP_NAME = 1,
    ST_FATAL_IN = 2,           // a name
    ST_NO_MEMORY = 3,
    ST_UNEXPECTED_EOF = 4,
    ST_BINARY = 5,             // file name
    ST_INTERNAL = 6,
    ST_READ_ERROR = 7,         // file name, error text
    ST_WRITE_ERROR = 8,        // file name, error text
    ST_ASSERTION = 9,          // module name, line number
    // tagcmp, facility 1.
    ST_TAG_INPUT_SYNTAX = 2048,
    ST_TAG_CHANGE_SYNTAX = 2049,
    ST_TAG_EXPECT_DASHES = 2050,
    ST_TAG_EXPECT_GT = 2051,
    ST_TAG_EXPECT_LT = 2052,
    ST_TAG_DIFF_FAILED = 2053,
    ST_TAG_OUT_OF_SYNC = 2054,
    // The diff engine, facility 2.
    ST_DIFF_FILES_DIFFER = 4096,
    ST_DIFF_TOO_MANY_LINES = 4097,
    ST_DIFF_M_WITH_E_F = 4098,
    ST_DIFF_ONE_STDIN = 4099,
};

// status_format results.
enum : int { STATUS_FORMAT_OK = 0, STATUS_FORMAT_NO_MEMORY = 1, STATUS_FORMAT_BAD_LETTER = 2 };

extern const StatusTable status_generic_table;   // facility 0
extern const StatusTable status_tagcmp_table;    // facility 1
extern const StatusTable status_diff_table;      // facility 2
extern Status status_out_of_memory;

// letters: one per following argument, "d" for an int, "s" for a string.
// With a non-null status the record is reused (its old text is replaced).
Status *status_new(const StatusTable *table, Status *status, unsigned code, int error,
                   const char *letters, ...);
unsigned status_code(const Status *status);
int status_errno(const Status *status);
const char *status_text(const Status *status);
void status_free(Status *status);
int status_format(const StatusTable *table, Status *status, const char *letters, va_list args);

#endif
