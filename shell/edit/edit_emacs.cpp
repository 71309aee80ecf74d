// emacs and gmacs modes: keys insert themselves or are commands bound to
// control keys and to ESC-prefixed (meta) keys.  The modes differ in ^T.
#include <ctype.h>
#include <signal.h>
#include <string.h>
#include "../history/history.h"
#include "edit.h"

enum : int {
    META = 0x100,
    CTRL_A = 1, CTRL_B = 2, CTRL_C = 3, CTRL_D = 4, CTRL_E = 5, CTRL_F = 6, CTRL_G = 7,
    CTRL_K = 11, CTRL_L = 12, CTRL_N = 14, CTRL_O = 15, CTRL_P = 16, CTRL_Q = 17,
    CTRL_R = 18, CTRL_S = 19, CTRL_T = 20, CTRL_U = 21, CTRL_V = 22, CTRL_W = 23, CTRL_X = 24,
    CTRL_Y = 25, CTRL_RBRACKET = 29, CTRL_CARET = 30,
};

enum EmacsResult { EMACS_GO_ON, EMACS_ACCEPT, EMACS_END };

struct EmacsKey {
    int key;
    long count;
    bool given;
};

static void report(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (edit_host.report)
        edit_host.report(format, args);
    va_end(args);
}

static long clamp(long long n)
{
    return n > EDIT_COUNT_LIMIT ? (long)EDIT_COUNT_LIMIT : (long)n;
}

static void delete_before(long count)
{
    long n = count < edit.cursor - edit.buffer ? count : edit.cursor - edit.buffer;
    if (n <= 0)
        return;
    edit_left(n);
    edit_delete(n);
}

// The two characters are exchanged by deleting the first (it becomes the
// yank text), stepping over the second and inserting the first again.
static void transpose(void)
{
    bool gmacs = edit_option(EOPT_GMACS);
    long back = (gmacs || edit.cursor == edit.end) ? 2 : 1;
    long need = back == 2 ? 2 : 1;
    if (edit.cursor - edit.buffer < need || (back == 1 && edit.cursor == edit.end)) {
        edit_bell();
        return;
    }
    edit_left(back);
    edit_delete(1);
    edit_right(1);
    if (edit.yank)
        edit_insert((unsigned char)edit.yank[0]);
}

static void set_mark(void)
{
    edit.mark = edit.cursor;
}

static void mark_delete(void)
{
    if (!edit.mark) {
        set_mark();
        return;
    }
    char *mark = edit.mark;
    edit_delete_to(mark);
    edit.mark = edit.cursor;
}

static void exchange_mark(void)
{
    int k = edit_read_key(0);
    if (k != CTRL_X || !edit.mark) {
        edit_bell();
        return;
    }
    char *old = edit.cursor;
    edit_move(edit.mark - edit.cursor);
    edit.mark = old;
}

static void find_char(long count)
{
    int c = edit_read_key(1);
    if (c <= 0 || c > 0xFF || !memchr(edit.buffer, c, (size_t)(edit.end - edit.buffer))) {
        edit_bell();
        return;
    }
    char *p = edit.cursor;
    if (count > EDIT_LINE_MAX)
        count = EDIT_LINE_MAX;
    for (long i = 0; i < count; i++) {
        char *q = p >= edit.end ? edit.buffer : p + 1;
        for (;;) {
            if (q >= edit.end)
                q = edit.buffer;
            if ((unsigned char)*q == c)
                break;
            q++;
        }
        p = q;
    }
    edit_move(p - edit.cursor);
}

// \ and the next key: a control key (not TAB), the erase or the kill key
// takes the backslash's place.
static EmacsResult backslash(void)
{
    edit_insert('\\');
    int k = edit_read_key(1);
    if (k == CH_LF || k == CH_CR) {
        edit_append_newline();
        return EMACS_ACCEPT;
    }
    if ((k >= 0 && k < 0x20 && k != CH_TAB) || k == edit_erase_key() || k == edit_kill_key()) {
        edit_left_one();
        edit_delete_keep_yank(1);
    }
    if (k > 0 && k <= 0xFF)
        edit_insert(k);
    return EMACS_GO_ON;
}

static void case_word(int key)
{
    char *p = edit.cursor;
    while (p < edit.end && edit_key_is_blank((unsigned char)*p))
        p++;
    if (p == edit.end) {
        edit_bell();
        return;
    }
    if (edit.redraw_pending)
        edit_redraw();
    for (bool first = true; p < edit.end && edit_key_is_word((unsigned char)*p); p++, first = false) {
        int c = (unsigned char)*p;
        if (key == 'u' || (key == 'c' && first))
            c = toupper(c);
        else
            c = tolower(c);
        *p = (char)c;
    }
    edit_word_move(1);
}

static EmacsResult dialog(void)
{
    char line[EDIT_BUFFER_SIZE];
    memcpy(line, edit.buffer, sizeof line);
    if (!edit_host.history_dialog || !edit_host.history_dialog(line, EDIT_LINE_MAX)) {
        edit_bell();
        return EMACS_GO_ON;
    }
    edit_set_line(line);
    edit.cursor = edit.end;
    edit_putc(CH_LF);
    return EMACS_ACCEPT;
}

static void meta_macro(int key)
{
    char name[2] = { (char)key, 0 };
    edit_start_macro(edit_host.alias ? edit_host.alias(name) : nullptr);
}

static EmacsResult meta(int key, long count, bool given)
{
    char *old = edit.cursor;
    switch (key) {
    case CH_ESC: edit_complete(2); break;
    case ' ': set_mark(); break;
    case '*': edit_complete(1); break;
    case '=': edit_complete(0); break;
    case '.': case '_': edit_insert_history_word(given ? count : 0); break;
    case '<': edit_fetch_history((long)history_oldest_number()); break;
    case '>': edit_fetch_history(edit_last_history()); break;
    case 'b': edit_word_move(-count); break;
    case 'f': edit_word_move(count); break;
    case 'd':
        edit_word_move(count);
        edit_delete_to(old);
        break;
    case 'h': case CH_DEL: case CH_BS:
        edit_word_move(-count);
        edit_delete_to(old);
        break;
    case 'c': case 'l': case 'u':
        for (long i = 0; i < count && i <= EDIT_LINE_MAX; i++)
            case_word(key);
        break;
    case 'g': return dialog();
    case 'p':
        if (!edit.mark) {
            edit_bell();
            break;
        }
        edit_yank_copy(edit.mark - edit.cursor);
        break;
    default:
        if (key > 0 && key < 256 && isalpha(key))
            meta_macro(key);
        else
            edit_bell();
    }
    return EMACS_GO_ON;
}

static EmacsResult control(EmacsKey *k);

// ESC: digits give a count for the key after them; any other key is a meta key.
static EmacsResult escape(EmacsKey *k)
{
    int key = edit_read_key(0);
    if (key >= '0' && key <= '9') {
        long long count = 0;
        while (key >= '0' && key <= '9') {
            count = clamp(count * 10 + (key - '0'));
            key = edit_read_key(0);
        }
        k->key = key;
        k->count = (long)count;
        k->given = true;
        return control(k);
    }
    return meta(key, k->count, k->given);
}

static EmacsResult repeat_count(EmacsKey *k)
{
    k->count = clamp(k->count > 0 ? 4LL * k->count : 4);
    k->given = true;
    k->key = edit_read_key(0);
    if (k->key == edit_kill_key()) {
        edit_kill_line();
        return EMACS_GO_ON;
    }
    return control(k);
}

static EmacsResult accept(void)
{
    edit_append_newline();
    return EMACS_ACCEPT;
}

static EmacsResult control(EmacsKey *k)
{
    long count = k->count;
    switch (k->key) {
    case CTRL_A: edit_move_to(0); break;
    case CTRL_B: edit_left(count); break;
    case CTRL_C: case CTRL_CARET: edit_change_case(0, count); break;
    case CTRL_D: edit_delete(count); break;
    case CTRL_E: edit_move_to(EDIT_TO_END); break;
    case CTRL_F: edit_right(count); break;
    case CTRL_G: edit_kill_line(); break;
    case CH_BS: case CH_DEL: delete_before(count); break;
    case CH_TAB:
        if (edit_option(EOPT_TABCOMPLETE))
            edit_complete(2);
        break;
    case CH_LF: case CH_CR: return accept();
    case CTRL_K:
        if (k->given && count == 0)
            edit_delete_to(edit.buffer);
        else
            edit_delete_to(edit.end);
        break;
    case CTRL_L: edit_redraw(); break;
    case CTRL_N:
        edit_fetch_history(clamp((long long)edit.history_index + count));
        break;
    case CTRL_O:
        edit.next_history = edit.history_index + 1;
        return accept();
    case CTRL_P:
        edit_fetch_history(edit.history_index - count);
        edit_move_to(EDIT_TO_END);
        break;
    case CTRL_Q: {
        int c = edit_read_key(1);
        if (c >= 0 && c <= 0xFF)
            edit_insert(c);
        break;
    }
    case CTRL_R: edit_search(count != 0 ? '/' : '?'); break;
    case CTRL_S: edit_search('/'); break;
    case CTRL_T: transpose(); break;
    case CTRL_U: return repeat_count(k);
    case CTRL_V:
        report("1432##Version %s, Date %s", edit_host.version ? edit_host.version : "",
               edit_host.build_date ? edit_host.build_date : "");
        edit_redraw();
        break;
    case CTRL_W: mark_delete(); break;
    case CTRL_X: exchange_mark(); break;
    case CTRL_Y:
        if (edit.yank)
            edit_insert_text(edit.yank);
        break;
    case CTRL_RBRACKET: find_char(count); break;
    case 0: set_mark(); break;
    case '\\': return backslash();
    case CH_ESC: return escape(k);
    default:
        // A count repeats an inserted key too, up to the line's end.
        for (long i = 0; i < count && i <= EDIT_LINE_MAX && k->key > 0 && k->key <= 0xFF; i++)
            edit_insert(k->key);
    }
    return EMACS_GO_ON;
}

// The special keys come first, unless a count was given.
static EmacsResult special(EmacsKey *k, bool *handled)
{
    *handled = true;
    int key = k->key;
    if (key == edit_kill_key()) {
        edit_kill_line();
    } else if (key == edit_erase_key()) {
        delete_before(k->count);
    } else if (key == edit_eof_key() && !(key == CTRL_D && edit.end != edit.buffer)) {
        edit_move_to(EDIT_TO_END);
        edit_putc(CH_LF);
        return EMACS_END;
    } else if (key == edit_intr_key()) {
        edit_raise(SIGINT);
    } else if (key == edit_quit_key()) {
        edit_raise(SIGQUIT);
    } else {
        *handled = false;
    }
    return EMACS_GO_ON;
}

int emacs_edit(void)
{
    if (edit.next_history) {
        long n = edit.next_history;
        edit.history_index = n;
        edit.next_history = 0;
        edit_fetch_history(n);
    }
    for (;;) {
        EmacsKey k = { edit_read_key(0), 1, false };
        bool handled;
        EmacsResult r = special(&k, &handled);
        if (!handled)
            r = control(&k);
        if (r == EMACS_ACCEPT)
            return CH_LF;
        if (r == EMACS_END)
            return 0;
    }
}
