// Changing the line: insertion, deletion with the yank text, killing the
// line and changing case.  Every change keeps a NUL at the line end.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include "edit.h"

char *edit_copy(const char *text)
{
    size_t n = strlen(text);
    char *p = (char *)malloc(n + 1);
    if (p)
        memcpy(p, text, n + 1);
    return p;
}

void edit_insert(int c)
{
    c &= 0xFF;
    if (c == 0 || edit.end - edit.buffer >= EDIT_LINE_MAX) {
        edit_bell();
        return;
    }
    if (edit.redraw_pending && (edit.cursor != edit.end || c == CH_TAB))
        edit_redraw();
    char *at = edit.cursor;
    memmove(at + 1, at, (size_t)(edit.end - at) + 1);
    *at = (char)c;
    edit.end++;
    if (edit.mark && edit.mark >= at)
        edit.mark++;
    edit.cursor = at + 1;
    if (edit.column + edit_char_width(c, edit.column) >= edit.width) {
        edit_scroll_right();
        return;
    }
    edit_repaint_from(at, false);
}

void edit_insert_text(const char *text)
{
    for (; *text; text++) {
        if (edit.end - edit.buffer >= EDIT_LINE_MAX) {
            edit_bell();
            return;
        }
        edit_insert((unsigned char)*text);
    }
}

static void close_gap(long n)
{
    char *at = edit.cursor;
    memmove(at, at + n, (size_t)(edit.end - at - n) + 1);
    edit.end -= n;
    if (edit.mark && edit.mark > at)
        edit.mark = edit.mark - n > at ? edit.mark - n : at;
    if (edit.redraw_pending && edit.cursor != edit.end)
        edit_redraw();
    else
        edit_repaint_from(edit.cursor, false);
}

void edit_delete_keep_yank(long n)
{
    long room = edit.end - edit.cursor;
    if (n > room)
        n = room;
    if (n > 0)
        close_gap(n);
}

void edit_delete(long n)
{
    long room = edit.end - edit.cursor;
    if (n > room)
        n = room;
    if (n <= 0)
        return;
    edit_yank_copy(n);
    close_gap(n);
}

void edit_delete_to(char *position)
{
    if (position < edit.buffer)
        position = edit.buffer;
    if (position > edit.end)
        position = edit.end;
    char *low = position < edit.cursor ? position : edit.cursor;
    char *high = position < edit.cursor ? edit.cursor : position;
    edit_move(low - edit.cursor);
    edit_delete(high - low);
}

// A failed allocation leaves no yank text.
void edit_yank_copy(long n)
{
    char *from = edit.cursor;
    if (n > 0) {
        if (n > edit.end - edit.cursor)
            n = edit.end - edit.cursor;
    } else {
        if (-n > edit.cursor - edit.buffer)
            n = -(edit.cursor - edit.buffer);
        from = edit.cursor + n;
        n = -n;
    }
    free(edit.yank);
    edit.yank = (char *)malloc((size_t)n + 1);
    if (!edit.yank)
        return;
    memcpy(edit.yank, from, (size_t)n);
    edit.yank[n] = 0;
}

void edit_kill_line(void)
{
    if (edit.end == edit.buffer)
        return;
    edit.buffer[0] = 0;
    edit.end = edit.cursor = edit.window = edit.buffer;
    edit.mark = nullptr;
    edit_redraw();
}

void edit_change_case(int mode, long n)
{
    if (edit.cursor == edit.end) {
        edit_bell();
        return;
    }
    if (edit.redraw_pending)
        edit_redraw();
    for (; n > 0 && edit.cursor < edit.end; n--) {
        int c = (unsigned char)*edit.cursor;
        if (islower(c))
            *edit.cursor = (char)toupper(c);
        else if (mode == 1 && isupper(c))
            *edit.cursor = (char)tolower(c);
        edit_right(1);
    }
    if (mode == 1 && edit.cursor == edit.end)
        edit_left_one();
}

// The accepted line's newline: the buffer keeps a byte for it beyond the
// 2,048 characters.
void edit_append_newline(void)
{
    *edit.end++ = '\n';
    *edit.end = 0;
    edit_putc(CH_LF);
}
