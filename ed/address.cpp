// Addresses in front of a command, the remembered regular expression and
// the patterns of searches, s and the global commands.
#include "ed.h"
#include <ctype.h>
#include <string.h>

regex_t remembered_pattern;
static bool pattern_compiled;
static char line_text[LINE_MAX_BYTES + 1];

void skip_blanks(const char *&p)
{
    while (*p == ' ' || *p == '\t')
        p++;
}

bool have_pattern(void)
{
    return pattern_compiled;
}

static int number(const char *&p)
{
    long v = 0;
    while (isdigit((unsigned char)*p)) {
        if (v <= LINE_LIMIT * 10L)
            v = v * 10 + (*p - '0');
        p++;
    }
    return (int)v;
}

// The pattern runs to the next unescaped delimiter; "\" and the delimiter
// stand for the delimiter, every other escape goes to the compiler as it is.
// Gives the text after the closing delimiter (or the end of the line where
// that is allowed).
const char *read_pattern(const char *p, char delimiter, bool end_allowed, bool in_substitute)
{
    char text[COMMAND_MAX + 1];
    size_t n = 0;
    for (;;) {
        char c = *p;
        if (c == 0 || c == '\n') {
            if (!end_allowed || in_substitute)
                ederror(M_BAD_RE);
            break;
        }
        p++;
        if (c == delimiter)
            break;
        if (c == '\\') {
            if (*p == 0 || *p == '\n')
                ederror(M_BAD_RE);
            if (*p == delimiter) {
                text[n++] = *p++;
                continue;
            }
            text[n++] = c;
            c = *p++;
        }
        text[n++] = c;
    }
    text[n] = 0;
    if (n == 0) {
        if (!pattern_compiled)
            ederror(M_NO_RE);
        return p;
    }
    if (pattern_compiled)
        regfree(&remembered_pattern);
    pattern_compiled = false;
    if (regcomp(&remembered_pattern, text, 0) != 0)
        ederror(M_BAD_RE);
    pattern_compiled = true;
    return p;
}

bool line_matches(int n)
{
    fetch_line(n, line_text);
    return regexec(&remembered_pattern, line_text, 0, nullptr, 0) == 0;
}

// From the line after the current one (or before it), wrapping round, the
// current line last.
static int search(bool forward)
{
    int count = (int)line_count();
    int n = current_line();
    for (int i = 0; i < count; i++) {
        if (forward)
            n = n >= count ? 1 : n + 1;
        else
            n = n <= 1 ? count : n - 1;
        if ((i & 1023) == 0)
            check_interrupt();
        if (line_matches(n))
            return n;
    }
    ederror(M_NO_MATCH);
}

// Only the 26 letters of ASCII name marks, whatever the locale calls a letter.
int mark_index(int c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    ederror(M_MARK_CASE);
}

// One address with its offsets; false when there is none.
static bool getaddress(const char *&p, int &line)
{
    skip_blanks(p);
    int n = current_line();
    bool any = true;
    char c = *p;
    if (c == '.') {
        p++;
    } else if (c == '$') {
        n = (int)line_count();
        p++;
    } else if (isdigit((unsigned char)c)) {
        n = number(p);
    } else if (c == '\'') {
        p++;
        int letter = mark_index((unsigned char)*p);
        p++;
        n = mark_line(letter);
    } else if (c == '/' || c == '?') {
        p = read_pattern(p + 1, c, true, false);
        n = search(c == '/');
    } else {
        any = false;
    }
    for (;;) {
        const char *q = p;
        skip_blanks(q);
        char o = *q;
        if (o == '+' || o == '-' || o == '^') {
            p = q + 1;
            int k = isdigit((unsigned char)*p) ? number(p) : 1;
            n += o == '+' ? k : -k;
            any = true;
        } else if (any && q != p && isdigit((unsigned char)o)) {
            p = q;
            n += number(p);
        } else {
            break;
        }
        if (n > LINE_LIMIT * 2 || n < -LINE_LIMIT * 2)
            ederror(M_RANGE);
    }
    if (!any)
        return false;
    if (n < 0 || n > (int)line_count())
        ederror(M_RANGE);
    line = n;
    return true;
}

static void push_address(int n)
{
    ed.first = ed.second;
    ed.second = n;
    if (ed.address_count < 2)
        ed.address_count++;
}

// "a,b", "a;b" (the current line moves to a first), ",", ";", "<" and ">";
// of three or more addresses the last two count.
void parse_address_list(const char *&p)
{
    ed.address_count = 0;
    ed.first = ed.second = current_line();
    bool separated = false;
    int pending = 0;
    for (;;) {
        int n = 0;
        bool got = getaddress(p, n);
        skip_blanks(p);
        if (*p == ',' || *p == ';') {
            char separator = *p++;
            if (!got)
                n = separator == ',' ? (line_count() ? 1 : 0) : current_line();
            push_address(n);
            if (separator == ';')
                set_current_line(n);
            pending = got ? n : (int)line_count();
            separated = true;
            continue;
        }
        if (got)
            push_address(n);
        else if (separated)
            push_address(pending);
        break;
    }
    if (ed.address_count == 1)
        ed.first = ed.second;
    skip_blanks(p);
    if (*p == '<') {
        p++;
        int end = ed.address_count ? ed.second : current_line();
        ed.first = end - ed.page_rows < 1 ? 1 : end - ed.page_rows;
        ed.second = end;
        ed.address_count = 2;
    } else if (*p == '>') {
        p++;
        int start = ed.address_count ? ed.first : current_line();
        int end = start + ed.page_rows;
        ed.first = start;
        ed.second = end > (int)line_count() ? (int)line_count() : end;
        ed.address_count = 2;
    }
}

// A destination address of m and t; -1 when there is none.
int destination_address(const char *&p)
{
    int n;
    return getaddress(p, n) ? n : -1;
}
