// The saved option list: built from the option table, and walked entry by
// entry when an interactive shell reads it back.
#include "option_settings.h"
#include <string.h>

size_t option_settings_format(char *out, size_t size, const OptionRow *rows, int count,
                              const unsigned char *flags)
{
    size_t length = 0;
    if (size == 0)
        return 0;
    out[0] = 0;
    for (int i = 0; i < count; i++) {
        if (!rows[i].name)
            continue;
        size_t name_length = strlen(rows[i].name);
        // The sign, "o ", the name and a blank.
        if (length + 4 + name_length >= size)
            break;
        out[length++] = flags[rows[i].byte] ? '-' : '+';
        out[length++] = 'o';
        out[length++] = ' ';
        memcpy(out + length, rows[i].name, name_length);
        length += name_length;
        out[length++] = ' ';
        out[length] = 0;
    }
    return length;
}

static bool longer_than_two(const char *p)
{
    return p[0] && p[1] && p[2];
}

void option_settings_walk(const char *text, OptionSettingVisit visit, void *data)
{
    const char *p = text;
    while (longer_than_two(p)) {
        int on = strncmp(p, "-o ", 3) == 0;
        const char *name = p + 3;
        const char *blank = strchr(name, ' ');
        visit(name, blank ? (size_t)(blank - name) : strlen(name), on, data);
        if (!blank || !blank[1])
            return;
        p = blank + 1;
    }
}
