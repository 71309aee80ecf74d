// The undo copy (the line before the last change, or the new line while
// history lines are shown) and vi's unchanged copy.
#include <stdlib.h>
#include <string.h>
#include "edit.h"

void edit_save_undo(void)
{
    size_t n = (size_t)(edit.end - edit.buffer);
    if (!edit.undo || edit.undo_capacity < n + 1) {
        char *p = (char *)edit_check_alloc(realloc(edit.undo, n + 1), "undo");
        edit.undo = p;
        edit.undo_capacity = n + 1;
    }
    memcpy(edit.undo, edit.buffer, n + 1);
    edit.undo_cursor = edit.cursor - edit.buffer;
    edit.undo_window = edit.window - edit.buffer;
}

void edit_drop_undo(void)
{
    free(edit.undo);
    edit.undo = nullptr;
    edit.undo_capacity = 0;
}

void edit_drop_unchanged(void)
{
    free(edit.unchanged);
    edit.unchanged = nullptr;
}

// The line's text replaced; the caller places the cursor and redraws.
void edit_set_line(const char *text)
{
    size_t n = strlen(text);
    if (n > EDIT_LINE_MAX)
        n = EDIT_LINE_MAX;
    memmove(edit.buffer, text, n);
    edit.buffer[n] = 0;
    edit.end = edit.buffer + n;
    if (edit.cursor > edit.end)
        edit.cursor = edit.end;
    if (edit.window > edit.cursor)
        edit.window = edit.cursor;
    edit.mark = nullptr;
}
