// The option list that gset saves in the registry and an interactive
// shell reads back: pure text work, also built natively for fuzzing.
#ifndef SHELL_GUI_OPTION_SETTINGS_H
#define SHELL_GUI_OPTION_SETTINGS_H

#include "../shell.h"
#include <stddef.h>

// The list is built in a buffer of this size (it needs about 340 bytes).
enum { OPTION_SETTINGS_MAX = 1024 };

// "%co %s " for every named row in table order: '-' when the option's
// flag byte is on, '+' when off.  Only whole entries that fit out (size
// bytes, NUL included) are written; returns the length.
size_t option_settings_format(char *out, size_t size, const OptionRow *rows, int count,
                              const unsigned char *flags);

// Calls visit for each entry of a saved list, in order: the name (not
// NUL-terminated: length bytes) and whether the entry turns it on.  An
// entry is on when it begins with "-o "; its name runs from its fourth
// character to the next blank; the walk stops when the rest is 2
// characters or less, or when nothing follows the name's blank.
typedef void (*OptionSettingVisit)(const char *name, size_t length, int on, void *data);
void option_settings_walk(const char *text, OptionSettingVisit visit, void *data);

#endif
