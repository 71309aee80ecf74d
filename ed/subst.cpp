// The substitution command and the global commands g, v, G and V.
#include "ed.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <rt/regex.h>

static char previous_replacement[COMMAND_MAX + 1];
static bool have_replacement;
// A command continued on the next input line ("\" before the newline)
// reads on from here.
static char continuation[COMMAND_MAX + 1];

// The replacement up to its closing delimiter, continued over input lines;
// *open is set when the line ended before the delimiter.
static const char *read_replacement(const char *p, char delimiter, char *out, bool *open)
{
    size_t n = 0;
    *open = false;
    for (;;) {
        char c = *p;
        if (c == 0) {
            *open = true;
            break;
        }
        p++;
        if (c == delimiter)
            break;
        if (c == '\\') {
            if (*p == 0) {
                if (!read_input_line(continuation, (int)sizeof continuation))
                    ederror(M_TRAILING);
                p = continuation;
                c = '\n';
            } else {
                if (n + 2 > COMMAND_MAX)
                    ederror(M_SUBST_LONG);
                out[n++] = '\\';
                c = *p++;
            }
        }
        if (n + 1 > COMMAND_MAX)
            ederror(M_SUBST_LONG);
        out[n++] = c;
    }
    out[n] = 0;
    if (strcmp(out, "%") == 0) {
        if (!have_replacement)
            ederror(M_NO_RE);
        strcpy(out, previous_replacement);
    } else {
        strcpy(previous_replacement, out);
        have_replacement = true;
    }
    return p;
}

// The new text of line n, split at its newlines: the first piece keeps the
// line's place, global mark and marks; the others follow it.  Gives the
// number of lines the one became.
static int store_result(int n, const char *text)
{
    unsigned old = line_offset(n);
    int made = 0;
    for (;;) {
        const char *nl = strchr(text, '\n');
        size_t len = nl ? (size_t)(nl - text) : strlen(text);
        unsigned offset = append_line(text, len);
        if (made == 0) {
            line_replace(n, offset);
            marks_move(old, offset);
        } else {
            line_insert(n + made - 1, offset);
        }
        made++;
        if (!nl)
            break;
        text = nl + 1;
    }
    return made;
}

void substitute_command(const char *&p)
{
    char delimiter = *p;
    if (delimiter == ' ' || delimiter == 0 || delimiter == '\n')
        ederror(M_SUFFIX);
    p = read_pattern(p + 1, delimiter, false, true);
    static char replacement[COMMAND_MAX + 1];
    bool open;
    p = read_replacement(p, delimiter, replacement, &open);
    int which = 1;
    if (!open) {
        for (;;) {
            if (*p == 'g') {
                which = 0;
                p++;
            } else if (isdigit((unsigned char)*p)) {
                which = 0;
                // No line has more matches than bytes: larger counts stop growing.
                while (isdigit((unsigned char)*p)) {
                    which = which * 10 + (*p++ - '0');
                    if (which > LINE_MAX_BYTES)
                        which = LINE_MAX_BYTES + 1;
                }
            } else {
                break;
            }
        }
    }
    check_line(ed.first);
    check_line(ed.second);
    static char text[LINE_MAX_BYTES + 1];
    int last_changed = 0;
    int end = ed.second;
    for (int n = ed.first; n <= end; n++) {
        if ((n & 1023) == 0)
            check_interrupt();
        fetch_line(n, text);
        char *result = nullptr;
        int count = which;
        int r = regex_substitute(&remembered_pattern, replacement, text, &result, LINE_MAX_BYTES, &count);
        if (r != 0) {
            free(result);
            if (r == 1)
                continue;
            ederror(M_BAD_RE);
        }
        // The result moves to a buffer of ours before anything can fail.
        size_t length = strlen(result);
        if (length <= LINE_MAX_BYTES)
            memcpy(text, result, length + 1);
        free(result);
        if (length > LINE_MAX_BYTES)
            ederror(M_SUBST_LONG);
        int pieces = 0;
        for (const char *c = text; (c = strchr(c, '\n')) != nullptr; c++)
            pieces++;
        check_room(pieces);
        int made = store_result(n, text);
        n += made - 1;
        end += made - 1;
        last_changed = n;
        ed.modified++;
    }
    if (!last_changed) {
        if (!walk.running)
            ederror(M_NO_MATCH);
        return;
    }
    set_current_line(last_changed);
    if (open)
        print_lines(last_changed, last_changed, FORM_P);
}

// The g and v command list: the rest of the line, continued over input
// lines while it ends in an odd number of backslashes.
static void read_command_list(const char *p, char *list)
{
    size_t n = strlen(p);
    if (n > COMMAND_MAX)
        ederror(M_GLOBAL_LONG);
    memcpy(list, p, n + 1);
    for (;;) {
        size_t slashes = 0;
        while (slashes < n && list[n - 1 - slashes] == '\\')
            slashes++;
        if (slashes % 2 == 0)
            break;
        list[n - 1] = '\n';
        char more[COMMAND_MAX + 1];
        if (!read_input_line(more, (int)sizeof more))
            break;
        size_t m = strlen(more);
        if (n + m > COMMAND_MAX)
            ederror(M_GLOBAL_LONG);
        memcpy(list + n, more, m + 1);
        n += m;
    }
}

static void run_list_on_line(const char *list)
{
    if (!*list) {
        print_lines(current_line(), current_line(), FORM_P);
        return;
    }
    walk.cursor = list;
    char command[COMMAND_MAX + 1];
    while (walk.cursor && read_input_line(command, (int)sizeof command))
        docommand(command, false);
}

// G and V: the line is shown and one command line read for it.
static void ask_for_line(void)
{
    static char previous[COMMAND_MAX + 1];
    print_lines(current_line(), current_line(), FORM_P);
    fflush(stdout);
    char command[COMMAND_MAX + 1];
    if (!read_input_line(command, (int)sizeof command) || !command[0])
        return;
    if (strcmp(command, "&") == 0) {
        if (!previous[0])
            return;
        strcpy(command, previous);
    } else {
        strcpy(previous, command);
    }
    docommand(command, false);
}

void global_command(const char *&p, bool interactive, bool invert)
{
    char delimiter = *p;
    if (delimiter == ' ' || delimiter == 0 || delimiter == '\n')
        ederror(M_INCOMPLETE_RE);
    p = read_pattern(p + 1, delimiter, true, false);
    static char list[COMMAND_MAX + 1];
    if (!interactive) {
        read_command_list(p, list);
        p += strlen(p);
    }
    if (line_count() == 0)
        return;
    check_line(ed.first);
    check_line(ed.second);
    // Every line of the range is set or cleared, so marks that an abandoned
    // command left behind never count.
    for (int n = ed.first; n <= ed.second; n++) {
        if ((n & 1023) == 0)
            check_interrupt();
        line_set_mark(n, line_matches(n) != invert);
    }
    walk.running = true;
    walk.list = interactive ? nullptr : list;
    walk.last = ed.second;
    for (walk.position = ed.first; walk.position <= walk.last; walk.position++) {
        check_interrupt();
        int n = walk.position;
        if (!line_marked(n))
            continue;
        line_set_mark(n, false);
        set_current_line(n);
        if (interactive)
            ask_for_line();
        else
            run_list_on_line(list);
    }
    walk.running = false;
}
