// What the content sub-commands of dlg share: messages to the running
// command's control, and the list-view pieces that the generic list
// commands hand their list-view case to.  Every message here is sent
// synchronously; the control's own thread answers it.
#ifndef SHELL_GUI_DLG_CONTENT_H
#define SHELL_GUI_DLG_CONTENT_H

#include "gui/dlg.h"
#include "gui/list_view.h"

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
// The text of one cell at its full length, as a heap string; null when
// the row or memory is missing.
char *listview_text_alloc(GuiWindow view, int row, int column);
int listview_insert_strings(char **strings, int count, int position);
int listview_select_row(int row);
int listview_replace_row(int row, char **strings, int count);
int listview_get_texts(int row, char **results, int count);

// The column sort's view of a list view.  Windows moves the rows while it
// sorts them, which Wine does not; tests fill this with a list that does.
typedef int(__stdcall *RowCompare)(intptr_t first, intptr_t second, intptr_t cookie);
struct ListViewSortOps {
    void *context;
    int (*row_count)(void *context);
    char *(*text_alloc)(void *context, int row, int column);
    void (*set_param)(void *context, int row, intptr_t param);
    // Sorts the rows, handing compare the two rows' parameters.
    void (*sort)(void *context, RowCompare compare, intptr_t cookie);
};
void listview_sort_rows(const ListViewSortOps *ops, int column);

#endif
