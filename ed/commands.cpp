// The dispatcher and the commands that work on the buffer: printing, text
// input, deleting, joining, moving, copying, marks and undo.
#include "ed.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <rt/locale.h>
#include <rt/message.h>

enum AddressKind { NO_ADDRESS, ONE_ADDRESS, RANGE };
enum DefaultLine { AT_CURRENT, AT_LAST, WHOLE_BUFFER, CURRENT_AND_NEXT, AFTER_CURRENT };

struct CommandRow {
    char letter;
    AddressKind kind;
    DefaultLine fallback;
    bool changes;          // takes the undo copy first
    bool plain_suffix;     // only p, l or n may follow the letter
    void (*run)(const char *&p);
};

static char text_line[LINE_MAX_BYTES + 2];

void print_lines(int from, int to, int form)
{
    check_line(from);
    check_line(to);
    for (int n = from; n <= to; n++) {
        if ((n & 255) == 0)
            check_interrupt();
        fetch_line(n, text_line);
        if (form & FORM_N)
            printf("%d\t", n);
        if (!(form & FORM_L)) {
            fputs(text_line, stdout);
            putchar('\n');
            continue;
        }
        int column = 0;
        for (const unsigned char *s = (const unsigned char *)text_line; *s; s++) {
            const char *shown = char_escape_form(*s);
            int len = (int)strlen(shown);
            if (ed.width > 1 && column + len > ed.width) {
                fputs("\\\n", stdout);
                column = 0;
            }
            fputs(shown, stdout);
            column += len;
        }
        fputs("$\n", stdout);
    }
    set_current_line(to);
}

// Text lines after line `after` up to a "." line or the end of input; a
// leading "\." or "\\" loses its backslash.  A line longer than a line can
// hold goes in as several, as r reads it: none of it may be taken for a
// command.  So is the text that a full buffer cannot take: it is read to
// its end before the error.
void append_text(int after)
{
    int at = after;
    bool more = false, full = false;
    for (bool rest = false; read_text_line(text_line, LINE_MAX_BYTES + 1, &more); rest = more) {
        const char *t = text_line;
        if (!rest) {
            if (strcmp(t, ".") == 0)
                break;
            if (t[0] == '\\' && (t[1] == '.' || t[1] == '\\'))
                t++;
        }
        if (full || line_count() >= LINE_LIMIT) {
            full = true;
            continue;
        }
        line_insert(at, append_line(t, strlen(t)));
        at++;
        set_current_line(at);
        ed.modified++;
    }
    if (full)
        ederror(M_RANGE);
}

static void delete_range(int from, int to)
{
    for (int n = to; n >= from; n--)
        line_delete(n);
    int count = (int)line_count();
    set_current_line(from <= count ? from : count);
    ed.modified++;
}

static void check_range(void)
{
    check_line(ed.first);
    check_line(ed.second);
    if (ed.first > ed.second)
        ederror(M_RANGE);
}

static void cmd_newline(const char *&)
{
    check_line(ed.second);
    print_lines(ed.second, ed.second, FORM_P);
}

static int suffix_form(const char *&p);

// A suffix adds its form to the command's own ("1pn", "ln"): the lines are
// printed once.
static void cmd_print(const char *&p)
{
    int form = p[-1] == 'n' ? FORM_N : p[-1] == 'l' ? FORM_L : FORM_P;
    form |= suffix_form(p);
    check_range();
    print_lines(ed.first, ed.second, form);
}

static void cmd_line_number(const char *&)
{
    printf("%d\n", ed.second);
}

static void cmd_append(const char *&)
{
    append_text(ed.second);
}

static void cmd_insert(const char *&)
{
    append_text(ed.second > 0 ? ed.second - 1 : 0);
}

static void cmd_change(const char *&)
{
    check_range();
    delete_range(ed.first, ed.second);
    unsigned before = line_count();
    append_text(ed.first - 1);
    // Nothing entered: the line after the range, or the last line when
    // the range ran to the end.
    if (line_count() == before) {
        int count = (int)line_count();
        set_current_line(ed.first <= count ? ed.first : count);
    }
}

static void cmd_delete(const char *&)
{
    check_range();
    delete_range(ed.first, ed.second);
}

static void cmd_join(const char *&)
{
    check_range();
    if (ed.address_count == 1 || ed.first == ed.second)
        return;
    static char joined[LINE_MAX_BYTES + 1];
    size_t length = 0;
    int last = ed.first - 1;
    bool too_long = false;
    for (int n = ed.first; n <= ed.second; n++) {
        fetch_line(n, text_line);
        size_t len = strlen(text_line);
        if (length + len > LINE_MAX_BYTES) {
            too_long = true;
            break;
        }
        memcpy(joined + length, text_line, len);
        length += len;
        last = n;
    }
    if (last > ed.first) {
        unsigned old = line_offset(ed.first);
        unsigned offset = append_line(joined, length);
        line_replace(ed.first, offset);
        marks_move(old, offset);
        for (int n = last; n > ed.first; n--)
            line_delete(n);
        ed.modified++;
    }
    set_current_line(ed.first);
    if (too_long)
        ederror(M_JOIN_LONG);
}

// The destination of m and t, with the straddle rule.
static int destination(const char *&p)
{
    int dest = destination_address(p);
    if (dest < 0)
        ederror(M_DESTINATION);
    if (dest >= ed.first && dest < ed.second)
        ederror(M_STRADDLE);
    return dest;
}

// One line at a time, so that nothing is held that an error could leak:
// forward, the first line of the range goes after the destination; backward,
// the last line goes right after it.
static void cmd_move(const char *&p)
{
    check_range();
    int dest = destination(p);
    int count = ed.second - ed.first + 1;
    if (dest == ed.second) {
        set_current_line(ed.second);
        return;
    }
    for (int i = 0; i < count; i++) {
        int from = dest > ed.second ? ed.first : ed.second;
        unsigned offset = line_offset(from);
        line_delete(from);
        line_insert(dest > ed.second ? dest - 1 : dest, offset);
    }
    set_current_line(dest > ed.second ? dest : dest + count);
    ed.modified++;
}

// Copies going in before the range push it down one line each.
static void cmd_copy(const char *&p)
{
    check_range();
    int dest = destination(p);
    int count = ed.second - ed.first + 1;
    check_room(count);
    for (int i = 0; i < count; i++) {
        int from = dest < ed.first ? ed.first + 2 * i : ed.first + i;
        int len = fetch_line(from, text_line);
        line_insert(dest + i, append_line(text_line, (size_t)len));
    }
    set_current_line(dest + count);
    ed.modified++;
}

static void cmd_mark(const char *&p)
{
    int letter = mark_index((unsigned char)*p);
    p++;
    if (ed.second == 0 || (unsigned)ed.second > line_count())
        mark_set(letter, 0);
    else
        mark_set(letter, ed.second);
}

static void cmd_undo(const char *&)
{
    undo_swap();
    ed.modified++;
}

static void cmd_help(const char *&)
{
    if (ed.last_error[0])
        printf("%s\n", ed.last_error);
}

static void cmd_help_mode(const char *&)
{
    ed.help_mode = !ed.help_mode;
    if (ed.last_error[0])
        printf("%s\n", ed.last_error);
}

static void cmd_prompt(const char *&)
{
    ed.prompting = !ed.prompting;
}

static void cmd_substitute(const char *&p) { substitute_command(p); }
static void cmd_global(const char *&p) { global_command(p, false, false); }
static void cmd_invert(const char *&p) { global_command(p, false, true); }
static void cmd_global_ask(const char *&p) { global_command(p, true, false); }
static void cmd_invert_ask(const char *&p) { global_command(p, true, true); }
static void cmd_file(const char *&p) { file_command(p[-1], p); }
static void cmd_shell(const char *&p) { shell_escape(p); }
static void cmd_key(const char *&) { ask_key(); }

static const CommandRow commands[] = {
    { '\n', ONE_ADDRESS, AFTER_CURRENT, false, false, cmd_newline },
    { '!', NO_ADDRESS, AT_CURRENT, false, false, cmd_shell },
    { '=', ONE_ADDRESS, AT_LAST, false, true, cmd_line_number },
    { 'a', ONE_ADDRESS, AT_CURRENT, true, true, cmd_append },
    { 'c', RANGE, AT_CURRENT, true, true, cmd_change },
    { 'd', RANGE, AT_CURRENT, true, true, cmd_delete },
    { 'e', NO_ADDRESS, AT_CURRENT, false, false, cmd_file },
    { 'E', NO_ADDRESS, AT_CURRENT, false, false, cmd_file },
    { 'f', NO_ADDRESS, AT_CURRENT, false, false, cmd_file },
    { 'g', RANGE, WHOLE_BUFFER, true, false, cmd_global },
    { 'G', RANGE, WHOLE_BUFFER, true, false, cmd_global_ask },
    { 'h', NO_ADDRESS, AT_CURRENT, false, true, cmd_help },
    { 'H', NO_ADDRESS, AT_CURRENT, false, true, cmd_help_mode },
    { 'i', ONE_ADDRESS, AT_CURRENT, true, true, cmd_insert },
    { 'j', RANGE, CURRENT_AND_NEXT, true, true, cmd_join },
    { 'k', ONE_ADDRESS, AT_CURRENT, false, false, cmd_mark },
    { 'l', RANGE, AT_CURRENT, false, false, cmd_print },
    { 'm', RANGE, AT_CURRENT, true, false, cmd_move },
    { 'n', RANGE, AT_CURRENT, false, false, cmd_print },
    { 'p', RANGE, AT_CURRENT, false, false, cmd_print },
    { 'P', NO_ADDRESS, AT_CURRENT, false, true, cmd_prompt },
    { 'q', NO_ADDRESS, AT_CURRENT, false, true, cmd_file },
    { 'Q', NO_ADDRESS, AT_CURRENT, false, true, cmd_file },
    { 'r', ONE_ADDRESS, AT_LAST, true, false, cmd_file },
    { 's', RANGE, AT_CURRENT, true, false, cmd_substitute },
    { 't', RANGE, AT_CURRENT, true, false, cmd_copy },
    { 'u', NO_ADDRESS, AT_CURRENT, false, true, cmd_undo },
    { 'v', RANGE, WHOLE_BUFFER, true, false, cmd_invert },
    { 'V', RANGE, WHOLE_BUFFER, true, false, cmd_invert_ask },
    { 'w', RANGE, WHOLE_BUFFER, false, false, cmd_file },
    { 'W', RANGE, WHOLE_BUFFER, false, false, cmd_file },
    { 'X', NO_ADDRESS, AT_CURRENT, false, true, cmd_key },
};

static const CommandRow *find_command(char letter)
{
    for (const CommandRow &row : commands)
        if (row.letter == letter)
            return &row;
    return nullptr;
}

static void apply_defaults(const CommandRow *row)
{
    if (ed.address_count) {
        if (row->kind == ONE_ADDRESS)
            ed.first = ed.second;
        return;
    }
    int cur = current_line();
    switch (row->fallback) {
    case AT_CURRENT: ed.first = ed.second = cur; break;
    case AT_LAST: ed.first = ed.second = (int)line_count(); break;
    case WHOLE_BUFFER: ed.first = line_count() ? 1 : 0; ed.second = (int)line_count(); break;
    case CURRENT_AND_NEXT: ed.first = cur; ed.second = cur + 1; break;
    case AFTER_CURRENT: ed.first = ed.second = walk.running ? cur : cur + 1; break;
    }
}

static bool is_suffix(char c)
{
    return c == 'p' || c == 'l' || c == 'n';
}

static int suffix_form(const char *&p)
{
    int form = 0;
    while (is_suffix(*p)) {
        form |= *p == 'n' ? FORM_N : *p == 'l' ? FORM_L : FORM_P;
        p++;
    }
    return form;
}

void docommand(const char *line, bool top_level)
{
    const char *p = line;
    // Any other command forgets a warning, a failing one too: the flags go
    // before the addresses can fail.
    bool warned_quit = ed.warned_quit, warned_edit = ed.warned_edit;
    if (top_level)
        ed.warned_quit = ed.warned_edit = false;
    parse_address_list(p);
    skip_blanks(p);
    char letter = *p ? *p : '\n';
    if (top_level) {
        ed.warned_quit = letter == 'q' && warned_quit;
        ed.warned_edit = letter == 'e' && warned_edit;
    }
    if (walk.running && strchr("!gvGVu", letter))
        ederror(M_IN_GLOBAL);
    const CommandRow *row = find_command(letter);
    if (!row)
        ederror(letter == 'x' ? M_X_COMMAND : M_UNKNOWN);
    if (row->kind == NO_ADDRESS && ed.address_count)
        ederror(M_ADDRESSES);
    apply_defaults(row);
    if (*p)
        p++;
    if (row->plain_suffix && *p && !is_suffix(*p))
        ederror(M_SUFFIX);
    if (row->changes && !walk.running)
        undo_save();
    row->run(p);
    int form = suffix_form(p);
    if (*p)
        ederror(M_SUFFIX);
    if (form)
        print_lines(current_line(), current_line(), form);
}
