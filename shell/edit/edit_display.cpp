// The display: one console row holding the prompt tail and a window on the
// line, with a scroll marker in the column after the display width.  The
// output column is counted here, past terminal control sequences.
#include <ctype.h>
#include <string.h>
#include <rt/locale.h>
#include "edit.h"

enum : int { TAB_WIDTH = 8, COLUMN_BITS = 0xE0 };

static void write_raw(int c)
{
    if (edit_host.cursor_shortcut && edit_host.cursor_shortcut(c))
        return;
    if (c && edit_host.write_char)
        edit_host.write_char(c);
}

void edit_putc(int c)
{
    c &= 0xFF;
    if (edit.escape == 1) {
        edit.escape = c == '[' ? 2 : 0;
        write_raw(c);
        return;
    }
    if (edit.escape == 2) {
        if (c < 0x20 || c > 0x3F)
            edit.escape = 0;
        write_raw(c);
        return;
    }
    switch (c) {
    case CH_BS:
        if (edit.column > 0)
            edit.column--;
        write_raw(c);
        return;
    case CH_TAB:
        // The stack is bounded: a row of 2,047 columns holds at most 256 TABs.
        if (edit.tab_top < EDIT_TAB_STOPS)
            edit.tabs[edit.tab_top++] = edit.column;
        do
            edit_putc(' ');
        while (edit.column % TAB_WIDTH);
        return;
    case CH_CR:
    case CH_LF:
        edit.column = 0;
        edit.tab_top = 0;
        write_raw(c);
        return;
    case CH_ESC:
        edit.escape = 1;
        write_raw(c);
        return;
    case CH_CSI:
        edit.escape = 2;
        write_raw(c);
        return;
    }
    if (c & COLUMN_BITS)
        edit.column++;
    write_raw(c);
}

// A character of the line is shown as it stands: ESC and 0x9B in the line
// start no control sequence (only the prompt's do), so the column counts on.
static void put_plain(int c)
{
    if (c & COLUMN_BITS)
        edit.column++;
    write_raw(c);
}

void edit_bell(void)
{
    if (!edit_option(EOPT_NOERRORBELLS))
        edit_putc(CH_BELL);
}

static bool printable(int c)
{
    return c == CH_TAB || (c >= 0x20 && c < 0x7F) || (c >= 0x80 && isprint(c));
}

void edit_show_char(int c)
{
    c &= 0xFF;
    if (c == CH_TAB) {
        edit_putc(c);
        return;
    }
    if (printable(c)) {
        put_plain(c);
        return;
    }
    for (const char *p = char_caret_form(c); *p; p++)
        put_plain((unsigned char)*p);
}

int edit_char_width(int c, int column)
{
    c &= 0xFF;
    if (c == CH_TAB)
        return TAB_WIDTH - column % TAB_WIDTH;
    if (printable(c))
        return 1;
    return (int)strlen(char_caret_form(c));
}

void edit_unshow_char(int c)
{
    int n;
    if ((c & 0xFF) == CH_TAB)
        n = edit.tab_top > 0 ? edit.column - edit.tabs[--edit.tab_top] : 0;
    else
        n = edit_char_width(c, edit.column);
    while (n-- > 0)
        edit_putc(CH_BS);
}

static int prompt_columns(void)
{
    int col = 0, esc = 0;
    for (const char *p = edit.prompt_tail ? edit.prompt_tail : ""; *p; p++) {
        int c = (unsigned char)*p;
        if (esc == 1) {
            esc = c == '[' ? 2 : 0;
        } else if (esc == 2) {
            if (c < 0x20 || c > 0x3F)
                esc = 0;
        } else if (c == CH_ESC) {
            esc = 1;
        } else if (c == CH_CSI) {
            esc = 2;
        } else if (c == CH_TAB) {
            col += TAB_WIDTH - col % TAB_WIDTH;
        } else if (c == CH_BS) {
            col -= col > 0;
        } else if (c == CH_CR || c == CH_LF) {
            col = 0;
        } else if (c & COLUMN_BITS) {
            col++;
        }
    }
    return col;
}

// The column the cursor would take with the window starting at `from`;
// more than the display width when it is not visible.
static int cursor_column_from(const char *from)
{
    int col = prompt_columns();
    for (const char *p = from; p < edit.cursor; p++) {
        col += edit_char_width((unsigned char)*p, col);
        if (col > edit.width)
            break;
    }
    return col;
}

// A window start from which the cursor is seen: it moves back to the
// cursor, or forward until the cursor stands about half-way.
static void keep_cursor_visible(void)
{
    if (edit.cursor < edit.window)
        edit.window = edit.cursor;
    if (cursor_column_from(edit.window) < edit.width)
        return;
    int base = prompt_columns();
    int half = (edit.width - base) / 2;
    char *p = edit.cursor;
    int sum = 0;
    while (p > edit.buffer && sum + edit_char_width((unsigned char)p[-1], 0) < half) {
        sum += edit_char_width((unsigned char)p[-1], 0);
        p--;
    }
    edit.window = p;
    while (edit.window < edit.cursor && cursor_column_from(edit.window) >= edit.width)
        edit.window++;
}

static void row_hold(void)
{
    if (edit_host.row_hold)
        edit_host.row_hold();
}

static void row_release(void)
{
    if (edit_host.row_release)
        edit_host.row_release();
}

// A control sequence the prompt leaves open ends with it.
static void write_prompt_tail(void)
{
    edit_putc(CH_CR);
    for (const char *p = edit.prompt_tail ? edit.prompt_tail : ""; *p; p++)
        edit_putc((unsigned char)*p);
    edit.escape = 0;
}

// From `from` (where the console cursor stands) to the row's end: the
// characters that fit, then blanks over what the row showed before, and
// the marker when it changes (or for a whole row); then back to the cursor.
void edit_repaint_from(char *from, bool whole_row)
{
    row_hold();
    int old_extent = whole_row ? edit.width : edit.shown_extent;
    char *p = from;
    while (p < edit.end && edit.column + edit_char_width((unsigned char)*p, edit.column) <= edit.width)
        edit_show_char((unsigned char)*p++);
    int stop = edit.column;
    char marker;
    if (p == edit.end)
        marker = edit.window == edit.buffer ? ' ' : '<';
    else
        marker = edit.window == edit.buffer ? '>' : '*';
    bool new_marker = whole_row || marker != edit.marker_shown;
    int pad_to = new_marker ? edit.width : old_extent;
    while (edit.column < pad_to)
        edit_putc(' ');
    if (new_marker) {
        edit_putc(marker);
        edit.marker_shown = marker;
    }
    edit.shown_extent = stop;
    while (edit.column > stop)
        edit_putc(CH_BS);
    while (p > edit.cursor)
        edit_unshow_char((unsigned char)*--p);
    row_release();
}

void edit_redraw(void)
{
    edit.redraw_pending = false;
    keep_cursor_visible();
    row_hold();
    write_prompt_tail();
    edit_repaint_from(edit.window, true);
    row_release();
}

// The window moves by about half the room, at least one character, and
// far enough that the cursor is seen.
void edit_scroll_right(void)
{
    row_hold();
    write_prompt_tail();
    int half = (edit.width - edit.column) / 2;
    char *p = edit.window;
    int sum = 0;
    while (p < edit.cursor && sum + edit_char_width((unsigned char)*p, 0) < half)
        sum += edit_char_width((unsigned char)*p++, 0);
    if (p == edit.window && p < edit.cursor)
        p++;
    edit.window = p;
    edit_redraw();
    row_release();
}

void edit_scroll_left(void)
{
    row_hold();
    write_prompt_tail();
    int half = (edit.width - edit.column) / 2;
    char *p = edit.window;
    int sum = 0;
    while (p > edit.buffer && sum + edit_char_width((unsigned char)p[-1], 0) < half)
        sum += edit_char_width((unsigned char)*--p, 0);
    edit.window = p > edit.cursor ? edit.cursor : p;
    edit_redraw();
    row_release();
}
