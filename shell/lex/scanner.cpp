// The word scanner: source text into marker-byte words.  Nothing is
// expanded here; quotes, parameters, arithmetic and substitutions are
// recorded as segments, and $(...) is parsed into a tree on the spot.
#include "reader.h"
#include <ctype.h>
#include <string.h>

int scanner_rescan_quoted;

// State words: the mode in the low 4 bits, then these bits, and the count
// of open parentheses or brackets from bit 8 up.
enum {
    ST_ORDINARY = 0, ST_ASSIGN_NAME = 1, ST_SINGLE = 2, ST_BACKQUOTE = 3, ST_DOUBLE = 4,
    ST_LINE = 6, ST_ARITH = 7, ST_ARITH_COMMAND = 8, ST_BRACKETS = 9, ST_GROUP = 10,
    ST_MODE = 0x0F, ST_QUOTES = 0x10, ST_OPERAND = 0x20, ST_ENDS = 0x40, ST_QUOTED = 0x80,
    ST_COUNT_ONE = 0x100
};

// How deeply quotes, ${...} operands and pattern groups may nest in one word.
enum { SCAN_NESTING = 128 };

// What a missing closing character is, by the mode left open.
static const char closing_chars[] = "}='`\")_))])";

struct Scanner {
    WordBuilder *b;
    int flags;
    int mode;
    uint32_t stack[SCAN_NESTING];
    int top;
    unsigned char open;      // marker of the literal segment being written
    bool word_started;       // -E mode: bytes written since the last separator
};

static uint32_t &state(Scanner &s) { return s.stack[s.top]; }

static void push(Scanner &s, uint32_t st)
{
    if (s.top + 1 >= SCAN_NESTING)
        fatal_error(MSG_TOO_DEEP);
    s.stack[++s.top] = st;
}

static void pop(Scanner &s) { s.top--; }

static void close_literal(Scanner &s)
{
    if (s.open) {
        wordbuilder_putc(s.b, 0);
        s.open = 0;
    }
}

static void put(Scanner &s, int byte)
{
    close_literal(s);
    wordbuilder_putc(s.b, byte);
    s.word_started = true;
}

static unsigned char literal_marker(uint32_t st, bool quoted)
{
    unsigned char m = (st & ST_OPERAND) ? W_OPERAND_LITERAL : W_LITERAL;
    return (unsigned char)(m | ((quoted || (st & ST_QUOTED)) ? W_QUOTED : 0));
}

static void literal(Scanner &s, int c, unsigned char marker)
{
    if (s.open != marker) {
        close_literal(s);
        wordbuilder_putc(s.b, marker);
        s.open = marker;
    }
    wordbuilder_putc(s.b, c);
    s.word_started = true;
}

static void plain(Scanner &s, int c) { literal(s, c, literal_marker(state(s), false)); }
static void quoted(Scanner &s, int c) { literal(s, c, literal_marker(state(s), true)); }

[[noreturn]] static void wordexp_metacharacter(void)
{
    wordexp_status = 3;
    exit_status = 3;
    fatal_error(MSG_WORDEXP_META);
}

static bool is_name_start(int c) { return isalpha(c) || c == '_'; }
static bool is_name_char(int c) { return isalnum(c) || c == '_'; }
static bool is_special_parameter(int c) { return c && strchr("!#$*-?@", c); }

// A subscript in brackets, nested brackets balanced, copied raw.
static void copy_subscript(Scanner &s)
{
    int depth = 0;
    for (;;) {
        int c = lex_peek();
        if (c == 0) {
            if (lex_refill())
                continue;
            fatal_error(MSG_MISSING_CLOSING, ']');
        }
        wordbuilder_putc(s.b, c);
        lex_skip();
        if (c == '[')
            depth++;
        else if (c == ']' && --depth == 0)
            return;
    }
}

// The character at the position, going on to the next line at the end of
// the current one; a construct open at the end of input is missing its
// closing character.
static int peek_within(int closing)
{
    while (lex_peek() == 0)
        if (!lex_refill())
            fatal_error(MSG_MISSING_CLOSING, closing);
    return lex_peek();
}

// ${...}: the name, a subscript, then "}" or a modifier and its operand.
static void braced_parameter(Scanner &s, uint32_t st)
{
    lex_skip(2);
    put(s, W_PARAM | (st & ST_QUOTED));
    peek_within('}');
    if (lex_peek() == '#' && lex_peek(1) != '}') {
        wordbuilder_putc(s.b, '#');
        lex_skip();
    }
    int c = lex_peek();
    if (is_special_parameter(c)) {
        wordbuilder_putc(s.b, c);
        lex_skip();
    } else if (is_name_char(c)) {
        while (is_name_char(lex_peek())) {
            wordbuilder_putc(s.b, lex_peek());
            lex_skip();
        }
    } else {
        fatal_error(MSG_BAD_MODIFIER);
    }
    if (peek_within('}') == '[')
        copy_subscript(s);
    wordbuilder_putc(s.b, 0);
    c = peek_within('}');
    if (c == '}') {
        lex_skip();
        return;
    }
    uint32_t operand = (st & (ST_QUOTED | ST_QUOTES)) | ST_OPERAND;
    unsigned char colon = 0;
    if (c == ':') {
        int next = lex_peek(1);
        if (isdigit(next) || next == '$' || next == '(') {
            lex_skip();
            wordbuilder_putc(s.b, MOD_SUBSTRING);
            push(s, operand);
            return;
        }
        colon = MOD_COLON;
        lex_skip();
        c = peek_within('}');
    }
    int next = lex_peek(1);
    unsigned char mod = 0;
    int length = 1;
    switch (c) {
    case '?': mod = MOD_ERROR; break;
    case '=': mod = MOD_ASSIGN; break;
    case '-': mod = MOD_DEFAULT; break;
    case '+': mod = MOD_ALTERNATE; break;
    case '#':
        mod = next == '#' ? MOD_LONG_PREFIX : MOD_PREFIX;
        length = next == '#' ? 2 : 1;
        operand = ST_QUOTES | ST_OPERAND;
        break;
    case '%':
        mod = next == '%' ? MOD_LONG_SUFFIX : MOD_SUFFIX;
        length = next == '%' ? 2 : 1;
        operand = ST_QUOTES | ST_OPERAND;
        break;
    case '/':
        mod = next == '/' ? MOD_REPLACE_ALL : next == '#' ? MOD_REPLACE_START
            : next == '%' ? MOD_REPLACE_END : MOD_REPLACE;
        length = mod == MOD_REPLACE ? 1 : 2;
        break;
    default:
        fatal_error(MSG_BAD_MODIFIER);
    }
    bool colon_allowed = c == '?' || c == '=' || c == '-' || c == '+';
    if (colon && !colon_allowed)
        fatal_error(MSG_BAD_MODIFIER);
    lex_skip(length);
    wordbuilder_putc(s.b, mod | colon);
    push(s, operand);
}

static void command_substitution(Scanner &s, uint32_t st)
{
    lex_skip(2);
    close_literal(s);
    SyntaxNode *tree = parse_string(&s.b->nodes);
    if (tree)
        add_substitution_output(tree);
    wordbuilder_add_tree(s.b, tree);
    s.b->cursor[-2] = (char)(W_COMMAND_SUB | (st & ST_QUOTED));
    s.word_started = true;
}

static void dollar(Scanner &s, uint32_t st)
{
    int c = lex_peek(1);
    unsigned char q = (unsigned char)(st & ST_QUOTED);
    if (is_special_parameter(c) || isdigit(c)) {
        put(s, W_PARAM | q);
        wordbuilder_putc(s.b, c);
        wordbuilder_putc(s.b, 0);
        lex_skip(2);
    } else if (is_name_start(c)) {
        lex_skip();
        put(s, W_PARAM | q);
        while (is_name_char(lex_peek())) {
            wordbuilder_putc(s.b, lex_peek());
            lex_skip();
        }
        wordbuilder_putc(s.b, 0);
    } else if (c == '(' && lex_peek(2) == '(') {
        put(s, W_ARITH | q);
        lex_skip(3);
        push(s, ST_ARITH | ST_QUOTES | ST_COUNT_ONE);
    } else if (c == '(') {
        command_substitution(s, st);
    } else if (c == '[') {
        put(s, W_ARITH | q);
        lex_skip(2);
        push(s, ST_BRACKETS | ST_QUOTES | ST_COUNT_ONE);
    } else if (c == '{') {
        braced_parameter(s, st);
    } else {
        plain(s, '$');
        lex_skip();
    }
}

static void backslash(Scanner &s, uint32_t st)
{
    int c = lex_peek(1);
    bool in_double = (st & ST_QUOTED) != 0;
    if (s.flags & SCAN_OPERATORS_PLAIN) {
        // Conditional expressions keep the escape for the pattern matcher.
        if (!in_double) {
            if (c == '\n') {
                lex_skip(2);
                return;
            }
            plain(s, '\\');
            lex_skip();
            if (c) {
                plain(s, c);
                lex_skip();
            }
        } else if (c == '"' || c == '$' || c == '\\' || c == '`') {
            plain(s, c);
            lex_skip(2);
        } else {
            plain(s, '\\');
            lex_skip();
        }
        return;
    }
    if (c == '\n') {
        lex_skip(2);
        return;
    }
    if (st & ST_QUOTES) {
        lex_skip();
        if (c) {
            quoted(s, c);
            lex_skip();
        } else {
            plain(s, '\\');
        }
        return;
    }
    if (c == '$' || c == '\\' || c == '`') {
        quoted(s, c);
        lex_skip(2);
    } else if (c == '"' && in_double) {
        if (!scanner_rescan_quoted)
            quoted(s, c);
        lex_skip(2);
    } else {
        plain(s, '\\');
        lex_skip();
    }
}

// Ends a word at a blank, newline, ";" or operator character; in -E mode a
// blank separates words instead.  True when the word ends here.
static bool word_ends(Scanner &s, int c)
{
    bool operator_char = !(s.flags & SCAN_OPERATORS_PLAIN) && strchr("()<>&|", c);
    bool blank = c == ' ' || c == '\t';
    if (!blank && c != '\n' && c != ';' && !operator_char)
        return false;
    if (s.mode == SCAN_WORDEXP) {
        if (!blank)
            wordexp_metacharacter();
        close_literal(s);
        if (s.word_started)
            wordbuilder_putc(s.b, W_END_WORD);
        s.word_started = false;
        lex_skip();
        return false;
    }
    return true;
}

// [[ ]] words: && and || followed by a blank are words of their own.
static bool conditional_operator(Scanner &s, int c)
{
    if ((c != '&' && c != '|') || lex_peek(1) != c)
        return false;
    int after = lex_peek(2);
    if (after != ' ' && after != '\t' && after != '\n')
        return false;
    if (!s.word_started) {
        plain(s, c);
        plain(s, c);
        lex_skip(2);
    }
    return true;
}

// The rules every state that has no special meaning for c shares; false
// when the word ends before c.
static bool common_rules(Scanner &s, int c)
{
    uint32_t st = state(s);
    int mode = (int)(st & ST_MODE);
    if (st & ST_ENDS) {
        if ((s.flags & SCAN_CONDITIONAL) && conditional_operator(s, c))
            return false;
        if (word_ends(s, c))
            return false;
        if (c == ' ' || c == '\t')
            return true;
    }
    if ((st & ST_QUOTES) && c && strchr("!*+?@", c) && lex_peek(1) == '(') {
        plain(s, c);
        plain(s, '(');
        lex_skip(2);
        push(s, ST_GROUP | (st & (ST_QUOTES | ST_OPERAND | ST_QUOTED)));
        return true;
    }
    switch (c) {
    case '"':
        if (!(st & ST_QUOTES))
            break;
        put(s, W_QUOTE_MARK);
        lex_skip();
        push(s, ST_DOUBLE | ST_QUOTED | (st & ST_OPERAND));
        return true;
    case '\'':
        if (!(st & ST_QUOTES))
            break;
        put(s, W_QUOTE_MARK);
        lex_skip();
        push(s, ST_SINGLE | ST_QUOTED | (st & ST_OPERAND));
        // The quoted segment opens at once, so that '' leaves one too.
        s.open = literal_marker(state(s), true);
        wordbuilder_putc(s.b, s.open);
        return true;
    case '`':
        put(s, W_BACKQUOTE | (st & ST_QUOTED));
        lex_skip();
        push(s, ST_BACKQUOTE | (st & ST_QUOTED));
        return true;
    case '$':
        dollar(s, st);
        return true;
    case '\\':
        backslash(s, st);
        return true;
    case '{':
    case '}':
        if (s.mode == SCAN_WORDEXP && !(st & ST_QUOTED))
            wordexp_metacharacter();
        if (c == '}' && (st & ST_OPERAND) && mode == ST_ORDINARY) {
            put(s, W_END_PART);
            lex_skip();
            pop(s);
            return true;
        }
        break;
    }
    plain(s, c);
    lex_skip();
    return true;
}

static void backquote_char(Scanner &s, int c)
{
    if (c == '`') {
        wordbuilder_putc(s.b, 0);
        lex_skip();
        pop(s);
        return;
    }
    if (c == '\\') {
        int next = lex_peek(1);
        if (next == '\\' || next == '$' || next == '`' || (next == '"' && scanner_rescan_quoted)) {
            wordbuilder_putc(s.b, next);
            lex_skip(2);
            return;
        }
    }
    wordbuilder_putc(s.b, c);
    lex_skip();
}

// Arithmetic and brackets count their parentheses; false when c is not one
// of the counted characters.
static bool counted_char(Scanner &s, int c)
{
    uint32_t &st = state(s);
    int mode = (int)(st & ST_MODE);
    int open = mode == ST_BRACKETS ? '[' : '(';
    int close = mode == ST_BRACKETS ? ']' : ')';
    if (c == open) {
        st += ST_COUNT_ONE;
        plain(s, c);
        lex_skip();
        return true;
    }
    if (c != close)
        return false;
    st -= ST_COUNT_ONE;
    if (st >= ST_COUNT_ONE) {
        plain(s, c);
        lex_skip();
        return true;
    }
    if (mode != ST_BRACKETS) {
        if (lex_peek(1) != ')')
            fatal_error(MSG_MISSING_CLOSING, ')');
        lex_skip();
    }
    lex_skip();
    close_literal(s);
    if (mode != ST_ARITH_COMMAND)
        put(s, W_END_PART);
    pop(s);
    return true;
}

static bool group_char(Scanner &s, int c)
{
    uint32_t &st = state(s);
    if (c == '&' || c == '|' || c == '(' || c == ')') {
        plain(s, c);
        lex_skip();
        if (c == '(')
            st += ST_COUNT_ONE;
        else if (c == ')' && st >= ST_COUNT_ONE)
            st -= ST_COUNT_ONE;
        else if (c == ')')
            pop(s);
        return true;
    }
    return false;
}

static bool line_char(Scanner &s, int c)
{
    if (c == '\n') {
        lex_skip();
        return false;
    }
    if (c == '\\' && (s.flags & SCAN_BACKSLASH)) {
        int next = lex_peek(1);
        lex_skip(next ? 2 : 1);
        if (next && next != '\n')
            quoted(s, next);
        return true;
    }
    plain(s, c);
    lex_skip();
    return true;
}

// One character in the current state; false when the word ends before it.
static bool scan_char(Scanner &s, int c)
{
    uint32_t st = state(s);
    switch (st & ST_MODE) {
    case ST_SINGLE:
        lex_skip();
        if (c == '\'') {
            close_literal(s);
            pop(s);
        } else {
            wordbuilder_putc(s.b, c);
        }
        return true;
    case ST_BACKQUOTE:
        backquote_char(s, c);
        return true;
    case ST_DOUBLE:
        if (c == '"') {
            lex_skip();
            close_literal(s);
            pop(s);
            return true;
        }
        break;
    case ST_LINE:
        return line_char(s, c);
    case ST_ARITH:
    case ST_ARITH_COMMAND:
    case ST_BRACKETS:
        if (counted_char(s, c))
            return true;
        break;
    case ST_GROUP:
        if (group_char(s, c))
            return true;
        break;
    }
    return common_rules(s, c);
}

// name[subscript]= at the start of an assignment word; false when the
// text has no such form.
static bool assignment_name(Scanner &s)
{
    if (!is_name_start(lex_peek()))
        return false;
    put(s, W_PARAM);
    while (is_name_char(lex_peek())) {
        wordbuilder_putc(s.b, lex_peek());
        lex_skip();
    }
    if (lex_peek() == '[') {
        int depth = 0;
        do {
            int c = lex_peek();
            if (c == 0 || c == '\n')
                return false;
            wordbuilder_putc(s.b, c);
            lex_skip();
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        } while (depth > 0);
    }
    if (lex_peek() != '=')
        return false;
    lex_skip();
    wordbuilder_putc(s.b, 0);
    wordbuilder_putc(s.b, W_ASSIGN);
    s.stack[0] = ST_QUOTES | ST_ENDS;
    return true;
}

static uint32_t start_state(int mode)
{
    switch (mode) {
    case SCAN_WORD:
    case SCAN_WORDEXP:
        return ST_QUOTES | ST_ENDS;
    case SCAN_ASSIGNMENT:
        return ST_QUOTES | ST_ENDS | ST_ASSIGN_NAME;
    case SCAN_LINE:
        return ST_LINE;
    default:
        return 0;
    }
}

// [[ ]] words may end with constructs open: each is closed as its segment
// requires, so that the word's bytes stay well formed.
static void close_open_constructs(Scanner &s)
{
    for (; s.top > 0; s.top--) {
        uint32_t mode = state(s) & ST_MODE;
        if (mode == ST_BACKQUOTE) {
            wordbuilder_putc(s.b, 0);
        } else if (mode == ST_ARITH || mode == ST_BRACKETS
                   || (mode == ST_ORDINARY && (state(s) & ST_OPERAND))) {
            put(s, W_END_PART);
        } else {
            close_literal(s);
        }
    }
}

static void finish_word(Scanner &s)
{
    if (!(s.flags & SCAN_CONDITIONAL) && (s.top > 0 || s.stack[0] >= ST_COUNT_ONE))
        fatal_error(MSG_MISSING_CLOSING, closing_chars[state(s) & ST_MODE]);
    close_open_constructs(s);
    if (s.mode == SCAN_ASSIGNMENT)
        put(s, W_END_PART);
    close_literal(s);
    if (s.mode != SCAN_WORDEXP || s.word_started)
        wordbuilder_putc(s.b, W_END_WORD);
}

int scan_word(WordBuilder *b, int flags)
{
    Scanner s;
    s.b = b;
    s.flags = flags;
    s.mode = flags & SCAN_MODE_MASK;
    s.top = 0;
    s.open = 0;
    s.word_started = false;
    s.stack[0] = start_state(s.mode);
    bool ordinary = s.mode == SCAN_WORD || s.mode == SCAN_ASSIGNMENT;
    if ((flags & SCAN_ARITH_START) && ordinary && lex_peek() == '(' && lex_peek(1) == '(') {
        if (s.mode == SCAN_ASSIGNMENT)
            return 0;
        wordbuilder_add_plain_word(b, "let");
        lex_skip(2);
        push(s, ST_ARITH_COMMAND | ST_QUOTES | ST_QUOTED | ST_COUNT_ONE);
    } else if (s.mode == SCAN_ASSIGNMENT && !assignment_name(s)) {
        return 0;
    }
    for (;;) {
        int c = lex_peek();
        if (c == 0) {
            // Quoted text and continued lines go on in the next line.
            if (lex_refill())
                continue;
            break;
        }
        if (!scan_char(s, c))
            break;
    }
    finish_word(s);
    return 1;
}
