// The error box's text, built in a fixed buffer: every piece is formatted
// with a bound and cut to what is left, so no message length or context
// depth can overflow it.  The error lines are placed first in the budget,
// since they matter most; the chain gets the room that remains.
#include "gui.h"
#include <stdio.h>
#include <string.h>

static const char CUT_MARK[] = "...";
enum { SYSTEM_LINE_MAX = 160, CHAIN_LINE_MAX = 160 };

struct BoundedText {
    char *out;
    size_t used;
    size_t limit;       // the most bytes, NUL excluded
};

static bool fits(const BoundedText &t, size_t n)
{
    return n <= t.limit - t.used;
}

static void put(BoundedText &t, const char *s)
{
    size_t n = strlen(s);
    if (!fits(t, n))
        n = t.limit - t.used;
    memcpy(t.out + t.used, s, n);
    t.used += n;
    t.out[t.used] = 0;
}

// The message, cut with CUT_MARK when it needs more than room bytes.
static void format_message(char *message, size_t room, const char *format, va_list args)
{
    int n = vsnprintf(message, room + 1, format, args);
    if (n < 0)
        message[0] = 0;
    else if ((size_t)n > room && room >= sizeof CUT_MARK - 1)
        memcpy(message + room - (sizeof CUT_MARK - 1), CUT_MARK, sizeof CUT_MARK);
}

static void put_chain(BoundedText &t, ExecContext *context)
{
    char line[CHAIN_LINE_MAX];
    for (ExecContext *c = context; c; c = c->previous) {
        if (!c->name)
            continue;
        int n = c->line ? snprintf(line, sizeof line, "Command %s, Line %u\n", c->name, (unsigned)c->line)
                        : snprintf(line, sizeof line, "Command %s\n", c->name);
        // Room is kept for the mark line, however the chain ends.
        if (n < 0 || (size_t)n >= sizeof line || !fits(t, (size_t)n + sizeof CUT_MARK)) {
            put(t, CUT_MARK);
            put(t, "\n");
            return;
        }
        put(t, line);
    }
}

size_t error_box_text(char *out, ExecContext *context, int with_error_text, int saved_errno,
                      const char *format, va_list args)
{
    static const char HEAD[] = "\nShell Error: ", AFTER[] = "\n\n";
    char system_line[SYSTEM_LINE_MAX] = "";
    if (with_error_text) {
        // The box may be a dialog thread's: no shared text buffer.
        char error_text[SYSTEM_LINE_MAX];
        strerror_r(saved_errno, error_text, sizeof error_text);
        snprintf(system_line, sizeof system_line, "System Error: %s", error_text);
    }
    // The message may take all but the room of the chain's mark line.
    size_t fixed = sizeof HEAD - 1 + sizeof AFTER - 1 + strlen(system_line);
    char message[ERROR_BOX_TEXT_MAX];
    size_t message_room = ERROR_BOX_TEXT_MAX - 1 - fixed - sizeof CUT_MARK;
    format_message(message, message_room, format, args);

    BoundedText t = {out, 0, ERROR_BOX_TEXT_MAX - 1 - fixed - strlen(message)};
    out[0] = 0;
    put_chain(t, context);
    t.limit = ERROR_BOX_TEXT_MAX - 1;
    put(t, HEAD);
    put(t, message);
    put(t, AFTER);
    put(t, system_line);
    return t.used;
}
