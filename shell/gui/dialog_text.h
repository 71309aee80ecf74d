// What gvar's and ghist's dialogs make of texts, apart from the windows:
// the numbers typed into fields, a function's text as an edit control
// shows it, and the line a history record is listed by.
#ifndef SHELL_GUI_DIALOG_TEXT_H
#define SHELL_GUI_DIALOG_TEXT_H

#include <stddef.h>

// An unsigned decimal number from low to high, as typed into a field; an
// empty field gives empty_value.  False for anything else: signs, blanks,
// other characters, or a number out of the range however long.
bool field_number(const char *text, unsigned low, unsigned high, unsigned empty_value,
                  unsigned *out);

// The text with every LF as CR LF and every CR dropped (a multi-line edit
// control's line ends); heap, the caller frees; null without memory.
char *text_with_crlf(const char *text);

// The length of a record's first line: up to its first newline.
size_t first_line_length(const char *text);

#endif
