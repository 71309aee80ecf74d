// vi motions: character, word, bracket and find motions, and the range of
// the c, d and y operators.
#include <string.h>
#include "edit.h"
#include "vi.h"

ViState vi;

long vi_clamp(long long n)
{
    if (n > EDIT_COUNT_LIMIT)
        return (long)EDIT_COUNT_LIMIT;
    return n < 0 ? 0 : (long)n;
}

// Digits after the first extend a count; the first other key is returned
// in *key.  The count saturates, so 99999999999x neither overflows nor
// repeats for ever.
long vi_read_count(int *key, long first_digit)
{
    long long count = first_digit;
    for (;;) {
        int k = edit_read_key(1);
        if (k < '0' || k > '9') {
            *key = k;
            return (long)count;
        }
        count = vi_clamp(count * 10 + (k - '0'));
    }
}

// 0 blank, 1 word character, 2 other; big words know only blank and not.
static int word_class(int c, bool big)
{
    if (edit_key_is_blank(c))
        return 0;
    if (big || edit_key_is_word(c))
        return 1;
    return 2;
}

static char *word_forward(char *p, bool big)
{
    int cls = word_class((unsigned char)*p, big);
    if (cls)
        while (p < edit.end && word_class((unsigned char)*p, big) == cls)
            p++;
    while (p < edit.end && edit_key_is_blank((unsigned char)*p))
        p++;
    return p;
}

static char *word_end(char *p, bool big)
{
    if (p >= edit.end)
        return p;
    p++;
    while (p < edit.end && edit_key_is_blank((unsigned char)*p))
        p++;
    if (p < edit.end) {
        int cls = word_class((unsigned char)*p, big);
        while (p < edit.end && word_class((unsigned char)*p, big) == cls)
            p++;
    }
    return p;
}

static char *word_back(char *p, bool big)
{
    while (p > edit.buffer && edit_key_is_blank((unsigned char)p[-1]))
        p--;
    if (p > edit.buffer) {
        int cls = word_class((unsigned char)p[-1], big);
        while (p > edit.buffer && word_class((unsigned char)p[-1], big) == cls)
            p--;
    }
    return p;
}

static int word_motion(int op, int key, long count)
{
    bool big = key == 'W' || key == 'E' || key == 'B';
    int lower = key | 0x20;
    bool on_last = edit.cursor + 1 >= edit.end;
    if (op == ' ' && ((lower == 'b' && edit.cursor == edit.buffer) || (lower != 'b' && on_last))) {
        edit_bell();
        return 0;
    }
    char *p = edit.cursor;
    if (count > EDIT_LINE_MAX)
        count = EDIT_LINE_MAX;
    for (long i = 0; i < count; i++) {
        char *q = lower == 'w' ? word_forward(p, big) : lower == 'e' ? word_end(p, big) : word_back(p, big);
        if (q == p)
            break;
        p = q;
    }
    if (lower == 'e' && op == ' ' && p > edit.cursor)
        p--;
    if (lower == 'w' && op == 'c')
        while (p > edit.cursor && edit_key_is_blank((unsigned char)p[-1]))
            p--;
    edit_move(p - edit.cursor);
    return 0;
}

static const char OPENERS[] = "[{(<";
static const char CLOSERS[] = "]})>";

static int bracket_motion(void)
{
    char *p = edit.cursor;
    while (p < edit.end && !strchr(OPENERS, *p) && !strchr(CLOSERS, *p))
        p++;
    if (p == edit.end) {
        edit_bell();
        return 0;
    }
    const char *o = strchr(OPENERS, *p);
    int self = (unsigned char)*p;
    int partner = o ? CLOSERS[o - OPENERS] : OPENERS[strchr(CLOSERS, *p) - CLOSERS];
    int step = o ? 1 : -1;
    int depth = 0;
    for (char *q = p + step; q >= edit.buffer && q < edit.end; q += step) {
        if ((unsigned char)*q == self)
            depth++;
        else if ((unsigned char)*q == partner && depth-- == 0) {
            edit_move(q - edit.cursor);
            return 0;
        }
    }
    edit_bell();
    return 0;
}

static int find_motion(int op, int key, long count)
{
    int command = key, c;
    if (key == ';' || key == ',') {
        if (!vi.last_find_command) {
            edit_bell();
            return 0;
        }
        command = vi.last_find_command;
        if (key == ',')
            command = command == 'f' ? 'F' : command == 'F' ? 'f' : command == 't' ? 'T' : 't';
        c = vi.last_find_char;
    } else {
        c = edit_read_key(1);
        vi.last_find_command = key;
        vi.last_find_char = c;
    }
    bool forward = command == 'f' || command == 't';
    bool before = command == 't' || command == 'T';
    char *p = edit.cursor;
    if (count > EDIT_LINE_MAX)
        count = EDIT_LINE_MAX;
    for (long i = 0; i < count; i++) {
        char *q = p;
        do
            q += forward ? 1 : -1;
        while (q >= edit.buffer && q < edit.end && (unsigned char)*q != c);
        if (q < edit.buffer || q >= edit.end) {
            edit_bell();
            return 0;
        }
        p = q;
    }
    if (before)
        p += forward ? -1 : 1;
    // The range ends before the cursor's side: going forward one more
    // character takes the found one in; going backward the range already
    // starts on it, and a step further would delete a character never asked for.
    if (op != ' ' && forward)
        p++;
    edit_move(p - edit.cursor);
    return 0;
}

int vi_motion(int op, int key, long count)
{
    switch (key) {
    case 'h':
    case CH_BS:
        if (edit.cursor == edit.buffer)
            edit_bell();
        else
            edit_left(count);
        return 0;
    case 'l':
    case ' ':
        if (op == ' ' && edit.cursor + 1 >= edit.end)
            edit_bell();
        else
            edit_right(count);
        return 0;
    case '$': edit_move_to(EDIT_TO_END); return 0;
    case '0': edit_move_to(0); return 0;
    case '^': {
        char *p = edit.buffer;
        while (p < edit.end && edit_key_is_blank((unsigned char)*p))
            p++;
        edit_move(p - edit.cursor);
        return 0;
    }
    case '|': edit_move_to(count - 1); return 0;
    case '%': return bracket_motion();
    case 'f': case 'F': case 't': case 'T': case ';': case ',':
        return find_motion(op, key, count);
    case 'w': case 'W': case 'e': case 'E': case 'b': case 'B':
        return word_motion(op, key, count);
    }
    return 1;
}

char *vi_operator_range(int op, long count, long *last_count)
{
    bool repeat = op & VI_REPEAT;
    op &= ~VI_REPEAT;
    int key;
    long total;
    if (repeat) {
        key = vi.last_motion;
        total = *last_count;
    } else {
        key = edit_read_key(1);
        long second = 1;
        if (key >= '1' && key <= '9')
            second = vi_read_count(&key, key - '0');
        total = vi_clamp((long long)second * count);
    }
    vi.last_motion = key;
    *last_count = total;
    if (key == op) {
        edit_move_to(0);
        return edit.end;
    }
    char *before = edit.cursor;
    if (vi_motion(op, key, total) != 0) {
        edit_bell();
        return nullptr;
    }
    // % takes both brackets in, whichever way it went.
    if (key == '%' && edit.cursor > before)
        edit_right(1);
    else if (key == '%' && edit.cursor < before)
        return before + 1;
    return before;
}
