// The pure texts of gvar's and ghist's dialogs (dialog_text.h).
#include "dialog_text.h"
#include <stdlib.h>
#include <string.h>

bool field_number(const char *text, unsigned low, unsigned high, unsigned empty_value,
                  unsigned *out)
{
    if (!*text) {
        *out = empty_value;
        return true;
    }
    // 64 bits: at most high (32 bits) times 10 plus 9 before the test.
    unsigned long long value = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (unsigned long long)(*p - '0');
        if (value > high)
            return false;
    }
    if (value < low)
        return false;
    *out = (unsigned)value;
    return true;
}

char *text_with_crlf(const char *text)
{
    size_t lines = 0, n = 0;
    for (const char *p = text; *p; p++, n++)
        lines += *p == '\n';
    char *out = (char *)malloc(n + lines + 1);
    if (!out)
        return nullptr;
    char *q = out;
    for (const char *p = text; *p; p++) {
        if (*p == '\r')
            continue;
        if (*p == '\n')
            *q++ = '\r';
        *q++ = *p;
    }
    *q = 0;
    return out;
}

size_t first_line_length(const char *text)
{
    return strcspn(text, "\n");
}
