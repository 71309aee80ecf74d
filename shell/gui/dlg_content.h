// What the content sub-commands of dlg share: messages to the running
// command's control, and the list-view pieces that the generic list
// commands hand their list-view case to.  Every message here is sent
// synchronously; the control's own thread answers it.
#ifndef SHELL_GUI_DLG_CONTENT_H
#define SHELL_GUI_DLG_CONTENT_H

#include "gui/dlg.h"

// Texts read from a control by WM_GETTEXT fit here, NUL included.
enum { CONTROL_TEXT_ROOM = 1024 };

intptr_t control_message(unsigned message, uintptr_t wparam, intptr_t lparam);
bool index_given(void);
// A heap copy with tabs made blanks; null after a message.
char *blanked_copy(const char *text);
// The first selected row of the current list control, or -1.
int list_current_selection(void);

// List views: a pointer in a message only means something in the process
// that owns the dialog; false after the refusal message elsewhere.
bool listview_reachable(const DialogHandle *dialog);
int listview_row_count(GuiWindow view);
// The text of one cell at its full length, as a heap string; null when
// the row or memory is missing.
char *listview_text_alloc(GuiWindow view, int row, int column);
int listview_insert_strings(char **strings, int count, int position);
int listview_select_row(int row);
int listview_replace_row(int row, char **strings, int count);
int listview_get_texts(int row, char **results, int count);

#endif
