// History lines in the editor: fetching by number, searching with a
// pattern, and inserting a word of the newest command.
#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>
#include "../history/history.h"
#include "edit.h"

long edit_last_history(void)
{
    return (long)history.number;
}

void edit_load_line(long n, char *cursor)
{
    edit.history_index = n;
    edit.end = edit.buffer + strlen(edit.buffer);
    edit.cursor = cursor && cursor <= edit.end ? cursor : edit.buffer;
    edit.window = edit.buffer;
    edit.mark = nullptr;
    edit_redraw();
}

// A record longer than the edit line is not loaded cut short.
static bool fetch_into_line(long n)
{
    if (n <= 0)
        return false;
    HistoryText t = {};
    bool ok = history_fetch(&t, (unsigned long)n) && t.length <= EDIT_LINE_MAX;
    if (ok)
        memcpy(edit.buffer, t.data, t.length + 1);
    history_text_free(&t);
    return ok;
}

void edit_fetch_history(long n)
{
    long last = edit_last_history();
    if (edit.history_index > last) {
        if (n != last + 1 && edit.undo)
            edit_drop_unchanged();
        edit_save_undo();
    }
    if (n == last + 1) {
        edit_set_line(edit.undo ? edit.undo : "");
        edit_drop_undo();
        edit_load_line(n, edit.buffer);
        return;
    }
    if (fetch_into_line(n))
        edit_load_line(n, edit.buffer);
    else
        edit_bell();
}

static char typed[EDIT_PATTERN_SIZE];

// Reads the pattern after the command character; false when abandoned.
// The text is bounded by the pattern buffer: once full, keys ring the bell.
static bool read_pattern(int command)
{
    size_t n = 0;
    edit_kill_line();
    if (edit_option(EOPT_VI))
        edit_show_char(command);
    else
        edit_show_char(18);   // ^R
    for (;;) {
        int key = edit_read_key(1);
        if (key == CH_CR || key == CH_LF)
            break;
        if (key == edit_erase_key()) {
            if (!n)
                return false;
            edit_unshow_char((unsigned char)typed[--n]);
            continue;
        }
        if (key == edit_kill_key()) {
            if (!n)
                return false;
            while (n)
                edit_unshow_char((unsigned char)typed[--n]);
            continue;
        }
        // Room for the leading and trailing '*' and the NUL.
        if (key <= 0 || key > 0xFF || n + 3 >= EDIT_PATTERN_SIZE) {
            edit_bell();
            continue;
        }
        typed[n++] = (char)key;
        edit_show_char(key);
    }
    typed[n] = 0;
    if (!n)
        return true;
    edit.pattern[0] = '*';
    memcpy(edit.pattern + 1, typed, n);
    edit.pattern[n + 1] = '*';
    edit.pattern[n + 2] = 0;
    return true;
}

// The text the pattern is matched with: from after '^' for an anchored one.
static const char *match_pattern(bool *anchored)
{
    *anchored = edit.pattern[1] == '^';
    return *anchored ? edit.pattern + 2 : edit.pattern;
}

static bool search_rest_of_line(const char *pattern)
{
    if (edit.cursor >= edit.end || fnmatch(pattern, edit.cursor + 1, 0) != 0)
        return false;
    for (char *p = edit.cursor + 1; p <= edit.end; p++)
        if (fnmatch(pattern + 1, p, 0) == 0) {
            edit_move(p - edit.cursor);
            return true;
        }
    return false;
}

static bool search_history(const char *pattern, int step)
{
    HistoryText t = {};
    long last = edit_last_history();
    long oldest = (long)history_oldest_number();
    bool found = false;
    for (long n = edit.history_index + step; oldest && n >= oldest && n <= last; n += step) {
        if (!history_fetch(&t, (unsigned long)n) || t.length > EDIT_LINE_MAX
            || fnmatch(pattern, t.data, 0) != 0)
            continue;
        memcpy(edit.buffer, t.data, t.length + 1);
        edit_load_line(n, edit.buffer);
        found = true;
        break;
    }
    history_text_free(&t);
    return found;
}

static void restore_line(const char *line, long cursor)
{
    edit_set_line(line);
    edit_load_line(edit.history_index, edit.buffer + cursor);
}

// The line as it was, for when the search fails or is abandoned.  Static:
// a key read that ends the line jumps out of the search.
static char search_line[EDIT_BUFFER_SIZE];

void edit_search(int command)
{
    char *line = search_line;
    memcpy(line, edit.buffer, (size_t)(edit.end - edit.buffer) + 1);
    long cursor = edit.cursor - edit.buffer;
    edit_save_undo();
    int direction = command;
    if (command == 'n' || command == 'N') {
        direction = edit.last_search;
        if (command == 'N')
            direction = direction == '/' ? '?' : '/';
    } else {
        if (!edit.pattern) {
            edit.pattern = (char *)edit_check_alloc(malloc(EDIT_PATTERN_SIZE), "search");
            edit.pattern[0] = 0;
        }
        bool read = read_pattern(command);
        // Reading the pattern used the row; the line comes back before the
        // search, whose first place for '?' is the rest of this line.
        restore_line(line, cursor);
        if (!read)
            return;
        edit.last_search = (char)command;
    }
    if (!edit.pattern || !edit.pattern[0] || (direction != '/' && direction != '?')) {
        edit_bell();
        restore_line(line, cursor);
        return;
    }
    bool anchored;
    const char *pattern = match_pattern(&anchored);
    bool done = direction == '?' && !anchored && search_rest_of_line(pattern);
    if (!done && !search_history(pattern, direction == '/' ? -1 : 1)) {
        edit_bell();
        restore_line(line, cursor);
    }
}

void edit_insert_history_word(long n)
{
    HistoryText t = {};
    if (n > EDIT_COUNT_LIMIT)
        n = EDIT_COUNT_LIMIT;
    if (!history_last_word(&t, (int)n))
        edit_bell();
    else
        edit_insert_text(t.data);
    history_text_free(&t);
}
