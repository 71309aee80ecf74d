// vi mode: input mode for the whole line, and command mode with counts,
// operators, the . command and the history commands.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "../history/history.h"
#include "edit.h"
#include "vi.h"

// What a command does to the mode.
enum ViResult { VI_STAY, VI_INPUT, VI_ACCEPT };
// What input mode ends with.
enum : int { INPUT_END_OF_FILE = 0, INPUT_ESCAPE = -1 };

static const char CHANGE_COMMANDS[] = "AaSCscDdIipPrRXx~_\\*yY.";
static const char VISUAL_COMMAND[] = "fc -e ${VISUAL:-${EDITOR:-vi}} %lu\n";
enum : int { CTRL_L = 12, CTRL_V = 22, CTRL_W = 23 };

static bool on_new_line(void)
{
    return edit.history_index > edit_last_history();
}

static void insert_char(int c)
{
    if (vi.replace == VI_REPLACE) {
        if (edit.cursor + 1 >= edit.end)
            vi.replace = VI_REPLACE_AT_END;
        edit_insert(c);
        edit_delete_keep_yank(1);
    } else if (vi.replace == VI_REPLACE_AT_END) {
        vi.replace = VI_INSERT;
        edit_right(1);
        edit_insert(c);
    } else {
        edit_insert(c);
    }
}

// The key typed after '\' in input mode; *again gets a key to handle as
// if typed alone.
static int after_backslash(int *again)
{
    edit_insert('\\');
    int k = edit_read_key(0);
    if (k == edit_erase_key() || k == edit_kill_key() || k == edit_eof_key()) {
        edit_left_one();
        edit_delete_keep_yank(1);
        edit_insert(k);
        return VI_STAY;
    }
    if (k == CH_ESC)
        return INPUT_ESCAPE;
    *again = k;
    return VI_STAY;
}

// One stretch of input mode: the key that accepted the line, 0 for end of
// input, INPUT_ESCAPE when command mode follows.
static int input_keys(void)
{
    int pending = -1;
    for (;;) {
        int key = pending >= 0 ? pending : edit_read_key(0);
        pending = -1;
        if (key == CH_TAB && edit_option(EOPT_TABCOMPLETE)) {
            long before = edit.end - edit.buffer;
            edit_complete(2);
            vi.input_count -= (edit.end - edit.buffer) - before;
            if (vi.input_count <= 0)
                return INPUT_ESCAPE;
        } else if (key == CH_LF || key == CH_CR) {
            edit_append_newline();
            return key;
        } else if (key == CTRL_V) {
            edit_insert(CTRL_V);
            int k = edit_read_key(0);
            edit_left_one();
            edit_delete_keep_yank(1);
            edit_insert(k);
        } else if (key == CTRL_W) {
            char *old = edit.cursor;
            vi_motion('d', 'b', 1);
            edit_delete_to(old);
        } else if (key == CH_ESC) {
            return INPUT_ESCAPE;
        } else if (key == '\\') {
            if (after_backslash(&pending) == INPUT_ESCAPE)
                return INPUT_ESCAPE;
        } else if (key == edit_intr_key()) {
            edit_raise(SIGINT);
        } else if (key == edit_erase_key()) {
            if (edit.cursor > edit.buffer) {
                edit_left_one();
                if (vi.replace != VI_REPLACE)
                    edit_delete(1);
            }
        } else if (key == edit_kill_key()) {
            edit_kill_line();
        } else if (key == edit_eof_key() && edit.cursor == edit.buffer) {
            edit_putc(CH_LF);
            return INPUT_END_OF_FILE;
        } else {
            insert_char(key);
            if (--vi.input_count <= 0)
                return INPUT_ESCAPE;
        }
    }
}

static void end_input(void)
{
    if (edit.redraw_pending)
        edit_redraw();
    vi.input_count = VI_INPUT_UNLIMITED;
    vi.replace = VI_INSERT;
    if (vi.input_start && vi.input_start <= edit.cursor) {
        size_t n = (size_t)(edit.cursor - vi.input_start);
        char *text = (char *)malloc(n + 1);
        if (text) {
            memcpy(text, vi.input_start, n);
            text[n] = 0;
            free(edit.last_insert);
            edit.last_insert = text;
        }
    }
}

int vi_insert_mode(void)
{
    vi.replace = VI_INSERT;
    vi.input_count = VI_INPUT_UNLIMITED;
    vi.input_start = nullptr;
    int result;
    for (;;) {
        result = input_keys();
        if (result != INPUT_ESCAPE)
            break;
        end_input();
        if (vi_command_mode()) {
            result = CH_LF;
            break;
        }
        vi.input_start = edit.cursor;
    }
    edit_drop_undo();
    edit_drop_unchanged();
    return result;
}

// a A i I R c s under the . command insert the last insert instead of
// entering input mode.
static ViResult enter_input(bool repeat, long count)
{
    if (!repeat)
        return VI_INPUT;
    if (!edit.last_insert) {
        edit_bell();
        return VI_STAY;
    }
    if (count > EDIT_LINE_MAX)
        count = EDIT_LINE_MAX;
    for (long i = 0; i < count && edit.end - edit.buffer < EDIT_LINE_MAX; i++)
        edit_insert_text(edit.last_insert);
    edit_left_one();
    vi.replace = VI_INSERT;
    vi.input_count = VI_INPUT_UNLIMITED;
    return VI_STAY;
}

static ViResult accept_line(void)
{
    edit_append_newline();
    return VI_ACCEPT;
}

static void put_yank(long count)
{
    if (count > EDIT_LINE_MAX)
        count = EDIT_LINE_MAX;
    if (!edit.yank)
        return;
    for (long i = 0; i < count && edit.end - edit.buffer < EDIT_LINE_MAX; i++)
        edit_insert_text(edit.yank);
    edit_left_one();
}

static void replace_chars(long count, bool repeat)
{
    long room = edit.end - edit.cursor;
    if (count > room)
        count = room;
    int c = repeat ? vi.last_replace : edit_read_key(1);
    vi.last_replace = c;
    if (count <= 0 || c <= 0 || c > 0xFF) {
        edit_bell();
        return;
    }
    for (long i = 0; i < count; i++) {
        edit_insert(c);
        edit_delete_keep_yank(1);
    }
    edit_left_one();
}

// u swaps the line and the undo copy, so a second u undoes the first.
static void undo(void)
{
    if (!on_new_line() || !edit.undo) {
        edit_bell();
        return;
    }
    static char line[EDIT_BUFFER_SIZE];
    size_t n = (size_t)(edit.end - edit.buffer);
    memcpy(line, edit.buffer, n + 1);
    long cursor = edit.cursor - edit.buffer, window = edit.window - edit.buffer;
    long undo_cursor = edit.undo_cursor, undo_window = edit.undo_window;
    edit_set_line(edit.undo);
    if (edit.undo_capacity < n + 1) {
        edit.undo = (char *)edit_check_alloc(realloc(edit.undo, n + 1), "undo");
        edit.undo_capacity = n + 1;
    }
    memcpy(edit.undo, line, n + 1);
    edit.undo_cursor = cursor;
    edit.undo_window = window;
    long length = edit.end - edit.buffer;
    edit.cursor = edit.buffer + (undo_cursor <= length ? undo_cursor : length);
    edit.window = edit.buffer + (undo_window <= edit.cursor - edit.buffer ? undo_window : 0);
    edit_redraw();
}

static void undo_all(void)
{
    if (!on_new_line() || !edit.unchanged) {
        edit_bell();
        return;
    }
    edit_save_undo();
    edit_set_line(edit.unchanged);
    edit.cursor = edit.window = edit.buffer;
    edit_redraw();
}

static ViResult visual(bool given, long count)
{
    unsigned long number = (unsigned long)count;
    if (!given) {
        if (!history.file) {
            edit_bell();
            return VI_STAY;
        }
        *edit.end++ = '\n';
        *edit.end = 0;
        history_append_record(edit.buffer);
        history_load_index();
        number = history.number;
    }
    char line[sizeof VISUAL_COMMAND + 24];
    snprintf(line, sizeof line, VISUAL_COMMAND, number);
    edit_set_line(line);
    edit.cursor = edit.end;
    edit_putc(CH_LF);
    return VI_ACCEPT;
}

static ViResult history_next(long count)
{
    long long number = (long long)edit.history_index + count;
    long last = edit_last_history();
    if (number <= last + 1) {
        edit_fetch_history((long)number);
    } else {
        edit_bell();
        edit_fetch_history(last + 1);
    }
    return VI_STAY;
}

static void run_macro(void)
{
    int k = edit_read_key(1);
    char name[3] = { '_', (char)k, 0 };
    edit_start_macro(edit_host.alias && k > 0 && k < 256 ? edit_host.alias(name) : nullptr);
}

static ViResult operator_command(int key, long count, bool repeat)
{
    char *p = vi_operator_range(key | (repeat ? VI_REPEAT : 0), count, &vi.last_count);
    if (!p)
        return VI_STAY;
    if (key == 'y') {
        char *from = p < edit.cursor ? p : edit.cursor;
        long n = (p < edit.cursor ? edit.cursor : p) - from;
        edit_move(from - edit.cursor);
        edit_yank_copy(n);
        // A backward % ends its range one past the bracket it started on.
        if (vi.last_motion == '%' && p > from)
            p--;
        edit_move(p - edit.cursor);
        return VI_STAY;
    }
    edit_delete_to(p);
    return key == 'c' ? enter_input(repeat, count) : VI_STAY;
}

static ViResult completion(int mode)
{
    return edit_complete(mode) > 0 ? VI_INPUT : VI_STAY;
}

static ViResult command(int key, long count, bool given, bool repeat)
{
    switch (key) {
    case CH_TAB:
        if (edit_option(EOPT_TABCOMPLETE))
            return completion(2);
        edit_bell();
        return VI_STAY;
    case '*': return completion(1);
    case '\\': return completion(2);
    case '=': edit_complete(0); return VI_STAY;
    case CH_LF: case CH_CR: return accept_line();
    case CTRL_L: edit_redraw(); return VI_STAY;
    case '#':
        // A full line cannot take the '#': run as it stands it would do
        // what the user meant to keep from happening.
        if (edit.end - edit.buffer >= EDIT_LINE_MAX) {
            edit_bell();
            return VI_STAY;
        }
        edit_move_to(0);
        edit_insert('#');
        return accept_line();
    case '+': case 'j': return history_next(count);
    case '-': case 'k': edit_fetch_history(edit.history_index - count); return VI_STAY;
    case 'G': edit_fetch_history(given ? count : (long)history_oldest_number()); return VI_STAY;
    case '/': case '?': case 'n': case 'N': edit_search(key); return VI_STAY;
    case '@': run_macro(); return VI_STAY;
    case 'A': edit_move_to(EDIT_TO_END); return enter_input(repeat, count);
    case 'a': edit_right(1); return enter_input(repeat, count);
    case 'I': vi_motion(' ', '^', 1); return enter_input(repeat, count);
    case 'i': return enter_input(repeat, count);
    case 'R':
        vi.replace = VI_REPLACE;
        vi.input_count = VI_INPUT_UNLIMITED;
        return enter_input(repeat, count);
    case 'C': edit_delete_to(edit.end); return VI_INPUT;
    case 'D': edit_delete_to(edit.end); return VI_STAY;
    case 'S': edit_kill_line(); return VI_INPUT;
    case 's': {
        char *old = edit.cursor;
        edit_right(count);
        edit_delete_to(old);
        return enter_input(repeat, count);
    }
    case 'c': case 'd': case 'y': return operator_command(key, count, repeat);
    case 'Y': edit_yank_copy(edit.end - edit.cursor); return VI_STAY;
    case 'x':
        if (edit.cursor == edit.end)
            edit_bell();
        else
            edit_delete(count);
        return VI_STAY;
    case 'X':
        if (count > edit.cursor - edit.buffer) {
            edit_bell();
            count = edit.cursor - edit.buffer;
        }
        edit_left(count);
        if (count)
            edit_delete(count);
        return VI_STAY;
    case 'p': edit_right(1); put_yank(count); return VI_STAY;
    case 'P': put_yank(count); return VI_STAY;
    case 'r': replace_chars(count, repeat); return VI_STAY;
    case '~': edit_change_case(1, count); return VI_STAY;
    case '_':
        edit_right(1);
        edit_insert(' ');
        edit_insert_history_word(given ? count : 0);
        return VI_INPUT;
    case 'u': undo(); return VI_STAY;
    case 'U': undo_all(); return VI_STAY;
    case 'g': {
        char line[EDIT_BUFFER_SIZE];
        memcpy(line, edit.buffer, sizeof line);
        if (edit_host.history_dialog && edit_host.history_dialog(line, EDIT_LINE_MAX)) {
            edit_set_line(line);
            edit.cursor = edit.end;
            edit_putc(CH_LF);
            return VI_ACCEPT;
        }
        edit_bell();
        return VI_STAY;
    }
    case 'v': return visual(given, count);
    }
    edit_bell();
    return VI_STAY;
}

// The undo copies of a change command, and the history line it edits
// becoming the new line.
static void before_change(int key, long count)
{
    if (key != 'y' && key != 'Y') {
        edit_save_undo();
        if (!on_new_line())
            edit_drop_unchanged();
        if (!edit.unchanged && edit.undo)
            edit.unchanged = edit_copy(edit.undo);
        edit.history_index = edit_last_history() + 1;
    }
    if (key != '.') {
        vi.last_command = key;
        if (key != '_')
            vi.last_count = count;
    }
}

static ViResult run(int key, long count, bool given, bool repeat)
{
    if (vi_motion(' ', key, count) == 0)
        return VI_STAY;
    return command(key, count, given, repeat);
}

int vi_command_mode(void)
{
    edit_left_one();
    for (;;) {
        if (edit.cursor == edit.end)
            edit_left_one();
        int key = edit_read_key(1);
        long count = 1;
        bool given = false;
        if (key >= '1' && key <= '9') {
            count = vi_read_count(&key, key - '0');
            given = true;
        }
        if (key == edit_intr_key() || key == edit_quit_key()) {
            edit_raise(key == edit_intr_key() ? SIGINT : SIGQUIT);
            continue;
        }
        if (key > 0 && key < 256 && strchr(CHANGE_COMMANDS, key))
            before_change(key, count);
        ViResult r;
        if (key == '.') {
            if (!vi.last_command || vi.last_command == '.') {
                edit_bell();
                continue;
            }
            if (given)
                vi.last_count = count;
            else
                count = vi.last_count;
            r = run(vi.last_command, count, given, true);
        } else {
            r = run(key, count, given, false);
        }
        if (r == VI_ACCEPT)
            return 1;
        if (r == VI_INPUT)
            return 0;
    }
}
