// Statements from the input: a line is one statement however long it is,
// so that no statement ever runs cut (an UPDATE without its WHERE).
#include "odbc.h"
#include <stdlib.h>
#include <string.h>

bool read_statement(FILE *in, char **line, size_t *capacity)
{
    size_t length = 0;
    for (;;) {
        if (*capacity - length < 2) {
            size_t grown = *capacity ? *capacity * 2 : 2048;
            char *p = (char *)realloc(*line, grown);
            if (!p)
                return false;
            *line = p;
            *capacity = grown;
        }
        if (!fgets(*line + length, (int)(*capacity - length), in)) {
            if (length == 0 || ferror(in))
                return false;
            break;
        }
        length += strlen(*line + length);
        if (length > 0 && (*line)[length - 1] == '\n')
            break;
    }
    while (length > 0 && ((*line)[length - 1] == '\n' || (*line)[length - 1] == '\r'))
        length--;
    (*line)[length] = 0;
    return true;
}
