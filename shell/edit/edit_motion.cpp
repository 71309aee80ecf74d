// Cursor motion: right writes the characters passed over again, left
// writes backspaces; leaving the window scrolls it.
#include "edit.h"

static void step_right(void)
{
    int c = (unsigned char)*edit.cursor;
    if (edit.column + edit_char_width(c, edit.column) < edit.width) {
        edit_show_char(c);
        edit.cursor++;
        return;
    }
    edit.cursor++;
    edit_scroll_right();
}

static void step_left(void)
{
    edit.cursor--;
    if (edit.cursor < edit.window) {
        edit_scroll_left();
        return;
    }
    edit_unshow_char((unsigned char)*edit.cursor);
}

void edit_right(long n)
{
    if (n > 0 && edit.cursor < edit.end && edit.redraw_pending)
        edit_redraw();
    for (; n > 0 && edit.cursor < edit.end; n--)
        step_right();
}

void edit_left(long n)
{
    if (n > 0 && edit.cursor > edit.buffer && edit.redraw_pending)
        edit_redraw();
    for (; n > 0 && edit.cursor > edit.buffer; n--)
        step_left();
}

void edit_left_one(void)
{
    edit_left(1);
}

void edit_move(long n)
{
    if (n < 0)
        edit_left(-n);
    else
        edit_right(n);
}

void edit_move_to(long offset)
{
    long length = edit.end - edit.buffer;
    if (offset < 0)
        offset = 0;
    if (offset > length)
        offset = length;
    edit_move(offset - (edit.cursor - edit.buffer));
}

// emacs words: runs of letters, digits and '_'.  When the line ends before
// n words are passed the cursor stays.
void edit_word_move(long n)
{
    char *p = edit.cursor;
    if (n > EDIT_LINE_MAX)
        n = EDIT_LINE_MAX + 1;
    if (n < -EDIT_LINE_MAX)
        n = -EDIT_LINE_MAX - 1;
    for (long i = 0; i < n; i++) {
        while (p < edit.end && !edit_key_is_word((unsigned char)*p))
            p++;
        if (p == edit.end)
            return;
        while (p < edit.end && edit_key_is_word((unsigned char)*p))
            p++;
    }
    for (long i = 0; i < -n; i++) {
        while (p > edit.buffer && !edit_key_is_word((unsigned char)p[-1]))
            p--;
        if (p == edit.buffer)
            return;
        while (p > edit.buffer && edit_key_is_word((unsigned char)p[-1]))
            p--;
    }
    edit_move(p - edit.cursor);
}
