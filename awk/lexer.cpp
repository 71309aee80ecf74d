// The lexer: the program text (the -f files one after another, or the
// command-line text) turned into tokens.  Besides the tokens themselves it
// inserts the invisible concatenation operator between two operands, turns
// the newlines that end statements into ';', and supplies the ';' that a
// statement before '}' or 'else' may leave out.
#include "awk.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void *script_open(const char *name);
int script_getc(void *stream);
void script_close(void *stream);

int lexer_paren_depth;
int lexer_print_context;
int lexer_in_begin;
int lexer_called_function;
int eager_split;
int environ_used;

namespace {

constexpr int RING_SIZE = 50;
constexpr int PUSHBACK_MAX = 8;

struct Source {
    const char *const *files;
    int file_count;
    int next_file;
    void *stream;
    const char *text;          // the command-line program
    size_t text_left;
    const char *name;
    unsigned line;
    bool active;               // the program text is being read
    int pushed[PUSHBACK_MAX];
    int pushed_count;
    unsigned char ring[RING_SIZE];
    int ring_start, ring_count;
} src;

struct Lexer {
    int prev;                  // the last token returned
    LexToken held;
    bool have_held;
    bool supply_semicolon;     // after the '}' that closed the outermost brace
    bool operand;              // an operand just ended
    bool number_after_dollar;  // the last number followed '$'
    bool prev_number;
    bool after_function;       // the previous token was func or function
    bool param_list;
    int bracket_depth, brace_depth;
} lx;

// The text of the current name, number, string or regular expression.
char *token_text;
size_t token_len, token_room;

void token_reset()
{
    token_len = 0;
}

void token_put(int c)
{
    if (token_len + 2 > token_room) {
        token_room = token_room ? token_room * 2 : 256;
        token_text = (char *)awk_realloc(token_text, token_room);
    }
    token_text[token_len++] = (char)c;
    token_text[token_len] = 0;
}

void ring_put(int c)
{
    int at = (src.ring_start + src.ring_count) % RING_SIZE;
    src.ring[at] = (unsigned char)c;
    if (src.ring_count < RING_SIZE)
        src.ring_count++;
    else
        src.ring_start = (src.ring_start + 1) % RING_SIZE;
}

int raw_char()
{
    if (src.files) {
        for (;;) {
            if (!src.stream) {
                if (src.next_file >= src.file_count)
                    return -1;
                src.name = src.files[src.next_file++];
                src.stream = script_open(src.name);
                src.line = 1;
            }
            int c = script_getc(src.stream);
            if (c != -1)
                return c;
            script_close(src.stream);
            src.stream = nullptr;
            if (src.next_file >= src.file_count)
                return -1;
        }
    }
    if (!src.text_left)
        return -1;
    src.text_left--;
    return (unsigned char)*src.text++;
}

int next_char()
{
    int c = src.pushed_count ? src.pushed[--src.pushed_count] : raw_char();
    if (c == -1)
        return -1;
    ring_put(c);
    if (c == '\n')
        src.line++;
    return c;
}

void push_back(int c)
{
    if (c == -1)
        return;
    if (src.pushed_count < PUSHBACK_MAX)
        src.pushed[src.pushed_count++] = c;
    if (src.ring_count)
        src.ring_count--;
    if (c == '\n')
        src.line--;
}

int peek_char()
{
    int c = next_char();
    push_back(c);
    return c;
}

[[noreturn]] void unbalanced(const char *pair)
{
    awkerror(ERR_PLAIN, "8##unbalanced %s", pair);
}

LexToken make(int token)
{
    LexToken t = { token, nullptr, nullptr };
    return t;
}

int octal(int c)
{
    return c >= '0' && c <= '7';
}

int hex_digit(int c)
{
    if (isdigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One escape after a backslash, from a reader of characters; in_regex
// keeps what a regular expression must see as it is.
template <typename Reader, typename Unread>
void escape(Reader get, Unread unget, int delimiter, bool in_regex)
{
    int c = get();
    switch (c) {
    case '\n':
        return;
    case 'a': token_put('\a'); return;
    case 'b': token_put('\b'); return;
    case 'f': token_put('\f'); return;
    case 'n': token_put('\n'); return;
    case 'r': token_put('\r'); return;
    case 't': token_put('\t'); return;
    case 'v': token_put('\v'); return;
    case '\\':
        token_put('\\');
        if (in_regex)
            token_put('\\');
        return;
    case 'x': {
        int value = 0, digits = 0, d;
        int n;
        while ((d = hex_digit(n = get())) >= 0) {
            value = (value * 16 + d) & 0xFF;
            digits++;
        }
        unget(n);
        if (digits)
            token_put(value);
        else {
            token_put('\\');
            token_put('x');
        }
        return;
    }
    default:
        break;
    }
    if (c == delimiter && delimiter) {
        token_put(c);
        return;
    }
    if (octal(c)) {
        int second = get();
        if (!octal(second)) {
            unget(second);
            token_put('\\');
            token_put(c);
            return;
        }
        int value = (c - '0') * 8 + (second - '0');
        int third = get();
        if (octal(third))
            value = value * 8 + (third - '0');
        else
            unget(third);
        token_put(value & 0xFF);
        return;
    }
    token_put('\\');
    if (c != -1)
        token_put(c);
}

void read_quoted(int delimiter)
{
    bool regex = delimiter == '/';
    token_reset();
    token_put(0);
    token_len = 0;
    for (;;) {
        int c = next_char();
        if (c == -1)
            awkerror(ERR_PLAIN, regex ? "19##EOF in regular expression" : "20##EOF in string");
        if (c == '\n')
            awkerror(ERR_PLAIN, regex ? "17##Newline in regular expression" : "18##Newline in string");
        if (c == delimiter)
            return;
        if (c == '\\') {
            int n = peek_char();
            if (n == -1)
                awkerror(ERR_PLAIN, regex ? "19##EOF in regular expression" : "20##EOF in string");
            escape(next_char, push_back, delimiter, regex);
            continue;
        }
        token_put(c);
    }
}

LexToken read_number(int c)
{
    token_reset();
    bool dot = false, exponent = false;
    for (;;) {
        if (isdigit(c)) {
            token_put(c);
        } else if (c == '.' && !dot && !exponent) {
            dot = true;
            token_put(c);
        } else if ((c == 'e' || c == 'E') && !exponent) {
            int n = next_char();
            int sign = 0;
            if (n == '+' || n == '-') {
                sign = n;
                n = next_char();
            }
            if (!isdigit(n)) {
                push_back(n);
                if (sign)
                    push_back(sign);
                break;
            }
            exponent = true;
            token_put(c);
            if (sign)
                token_put(sign);
            token_put(n);
        } else {
            break;
        }
        c = next_char();
    }
    push_back(c);
    LexToken t = make(T_NUMBER);
    if (!dot && !exponent) {
        long long v = strtoll(token_text, nullptr, 10);
        if (v <= INT32_MAX && token_len <= 10) {
            t.sym = new_constant_int((int32_t)v);
            return t;
        }
    }
    t.sym = new_constant_real(strtod(token_text, nullptr));
    return t;
}

LexToken read_name(int c)
{
    token_reset();
    while (c != -1 && (isalnum(c) || c == '_')) {
        token_put(c);
        c = next_char();
    }
    push_back(c);
    bool call_follows = c == '(';
    LexToken t = make(T_VARIABLE);
    if (lx.param_list) {
        ValueNode *p = new_program_node(token_text, token_len, T_PARAM);
        insert_symbol(p);
        t.sym = p;
        return t;
    }
    ValueNode *n = findsymbol_n(token_text, token_len, 0);
    t.sym = n;
    switch (n->kind) {
    case T_KEYWORD:
        t.token = n->token;
        if (t.token == T_PRINT || t.token == T_PRINTF)
            lexer_print_context = 1;
        return t;
    case T_BUILTIN:
        t.token = T_BUILTIN;
        return t;
    case T_GETLINE:
        t.token = T_GETLINE;
        return t;
    case T_FUNCTION_DEF:
        t.token = T_FUNC_NAME;
        break;
    default:
        if (call_follows && !lx.after_function && n->kind == T_VARIABLE)
            t.token = T_FUNC_NAME;
        break;
    }
    if (t.token == T_FUNC_NAME && lexer_in_begin)
        lexer_called_function = 1;
    if (n == var_NF || (n == var_FS && (!lexer_in_begin || lexer_called_function)))
        eager_split = 1;
    if (n == var_ENVIRON)
        environ_used = 1;
    if (t.token == T_VARIABLE && !call_follows && !lx.after_function)
        t.token = T_VARIABLE | 0x8000;    // ends an operand: see emit
    return t;
}

bool newline_ends_statement()
{
    switch (lx.prev) {
    case '{': case T_AND: case T_OR: case T_DO: case T_ELSE: case ',': case ';':
        return false;
    case ')':
        return lx.operand || lexer_print_context;
    case '}':
        return lx.brace_depth == 0;
    default:
        return true;
    }
}

int two_char(int second, int both, int one)
{
    int c = next_char();
    if (c == second)
        return both;
    push_back(c);
    return one;
}

LexToken scan()
{
    for (;;) {
        int c = next_char();
        switch (c) {
        case -1:
            return make(T_EOF);
        case ' ': case '\t': case '\r':
            continue;
        case '#':
            while ((c = next_char()) != -1 && c != '\n')
                ;
            push_back(c);
            continue;
        case '\\':
            c = next_char();
            if (c == '\n')
                continue;
            if (c == '\r' && peek_char() == '\n') {
                next_char();
                continue;
            }
            push_back(c);
            {
                char vis[8];
                awkerror(ERR_PLAIN, "3949##invalid character \"%s\"", visible_char('\\', vis));
            }
        case '\n':
            if (newline_ends_statement())
                return make(';');
            continue;
        case '"':
            read_quoted('"');
            {
                LexToken t = make(T_STRING);
                t.sym = new_constant_string(token_text, token_len, 0);
                return t;
            }
        case '{': lx.brace_depth++; return make('{');
        case '}':
            if (!lx.brace_depth)
                unbalanced("{}");
            lx.brace_depth--;
            return make('}');
        case '(': lexer_paren_depth++; return make('(');
        case ')':
            if (!lexer_paren_depth)
                unbalanced("()");
            lexer_paren_depth--;
            return make(')');
        case '[': lx.bracket_depth++; return make('[');
        case ']':
            if (!lx.bracket_depth)
                unbalanced("[]");
            lx.bracket_depth--;
            return make(']');
        case ';': case ',': case '?': case ':': case '$':
            return make(c);
        case '+':
            c = next_char();
            if (c == '+') return make(T_INCR);
            if (c == '=') return make(T_ADD_ASSIGN);
            push_back(c);
            return make('+');
        case '-':
            c = next_char();
            if (c == '-') return make(T_DECR);
            if (c == '=') return make(T_SUB_ASSIGN);
            push_back(c);
            return make('-');
        case '*':
            c = next_char();
            if (c == '=') return make(T_MUL_ASSIGN);
            if (c == '*') return make(two_char('=', T_POW_ASSIGN, T_POWER));
            push_back(c);
            return make('*');
        case '/':
            // Division-assignment only right after an operand: elsewhere
            // a '/' begins a regular expression, which may begin with '='.
            if (lx.operand && peek_char() == '=') {
                next_char();
                return make(T_DIV_ASSIGN);
            }
            return make('/');
        case '%': return make(two_char('=', T_MOD_ASSIGN, '%'));
        case '^': return make(two_char('=', T_POW_ASSIGN, T_POWER));
        case '=': return make(two_char('=', T_EQ, '='));
        case '!':
            c = next_char();
            if (c == '=') return make(T_NE);
            if (c == '~') return make(T_NOMATCH);
            push_back(c);
            return make('!');
        case '~': return make(T_MATCH);
        case '<': return make(two_char('=', T_LE, '<'));
        case '>':
            c = next_char();
            if (c == '=') return make(T_GE);
            if (c == '>') return make(T_APPEND);
            push_back(c);
            return make('>');
        case '|': return make(two_char('|', T_OR, '|'));
        case '&':
            c = next_char();
            if (c == '&') return make(T_AND);
            push_back(c);
            {
                char vis[8];
                awkerror(ERR_PLAIN, "3949##invalid character \"%s\"", visible_char('&', vis));
            }
        default:
            if (isdigit(c) || (c == '.' && isdigit(peek_char())))
                return read_number(c);
            if (isalpha(c) || c == '_')
                return read_name(c);
            {
                char vis[8];
                awkerror(ERR_PLAIN, "3949##invalid character \"%s\"", visible_char(c, vis));
            }
        }
    }
}

bool starts_operand(const LexToken &t)
{
    switch (t.token & 0x7FFF) {
    case T_VARIABLE: case T_NUMBER: case T_STRING: case T_BUILTIN: case T_FUNC_NAME:
    case T_GETLINE: case '$': case '!': case '(':
        return true;
    case T_INCR: case T_DECR:
        return lx.prev_number && !lx.number_after_dollar;
    default:
        return false;
    }
}

// Bookkeeping of the token about to be returned.
LexToken emit(LexToken t)
{
    bool ends_operand = (t.token & 0x8000) != 0;
    t.token &= 0x7FFF;
    switch (t.token) {
    case T_INCR: case T_DECR:
        break;
    case T_NUMBER: case T_STRING: case ']':
        lx.operand = true;
        break;
    case T_VARIABLE:
        lx.operand = ends_operand;
        break;
    default:
        lx.operand = false;
        break;
    }
    lx.number_after_dollar = t.token == T_NUMBER && lx.prev == '$';
    lx.prev_number = t.token == T_NUMBER;
    lx.after_function = t.token == T_FUNCTION;
    if (t.token == ';' || t.token == '}')
        lexer_print_context = 0;
    if (t.token == '}' && lx.brace_depth == 0)
        lx.supply_semicolon = true;
    lx.prev = t.token;
    source_line = src.line;
    return t;
}

} // namespace

void lexer_init(const char *program_text, const char *const *files, int file_count)
{
    memset(&src, 0, sizeof src);
    memset(&lx, 0, sizeof lx);
    lexer_paren_depth = lexer_print_context = lexer_in_begin = lexer_called_function = 0;
    src.files = file_count ? files : nullptr;
    src.file_count = file_count;
    src.text = program_text;
    src.text_left = program_text ? strlen(program_text) : 0;
    src.name = "[command line]";
    src.line = 1;
    src.active = true;
    source_line = 1;
}

LexToken gettoken()
{
    if (lx.supply_semicolon) {
        lx.supply_semicolon = false;
        return emit(make(';'));
    }
    LexToken t;
    if (lx.have_held) {
        lx.have_held = false;
        return emit(lx.held);
    }
    t = scan();
    int kind = t.token & 0x7FFF;
    if ((kind == '}' || kind == T_ELSE) && lx.prev != ';') {
        lx.held = t;
        lx.have_held = true;
        return emit(make(';'));
    }
    if (lx.operand && starts_operand(t)) {
        lx.held = t;
        lx.have_held = true;
        return emit(make(T_CONCAT));
    }
    return emit(t);
}

LexToken lexer_read_regex()
{
    read_quoted('/');
    LexToken t = make(T_REGEX);
    regex_t *re = (regex_t *)program_alloc(sizeof(regex_t));
    int rc = regcomp(re, token_text, REG_EXTENDED);
    if (rc) {
        char message[256];
        regerror(rc, re, message, sizeof message);
        awkerror(ERR_PLAIN, "/%s/: %s", token_text, message);
    }
    lexer_keep_regex(re);
    t.regex = re;
    t.sym = new_constant_string(token_text, token_len, 0);
    lx.operand = false;
    lx.prev = T_REGEX;
    source_line = src.line;
    return t;
}

void lexer_set_operand()
{
    lx.operand = true;
}

void lexer_param_list(int on)
{
    lx.param_list = on != 0;
}

const char *lexer_source_name()
{
    return src.name;
}

unsigned lexer_line()
{
    return src.line;
}

int lexer_active()
{
    return src.active;
}

void lexer_done()
{
    src.active = false;
    if (src.stream)
        script_close(src.stream);
    src.stream = nullptr;
}

int lexer_context(char *out, size_t room)
{
    int n = 0;
    for (int i = 0; i < src.ring_count && (size_t)n + 1 < room; i++)
        out[n++] = (char)src.ring[(src.ring_start + i) % RING_SIZE];
    out[n] = 0;
    return n;
}

// A character as diagnostics show it: control characters in caret form,
// bytes above 127 in octal.
char *visible_char(int c, char *out)
{
    c &= 0xFF;
    if (c == 127)
        strcpy(out, "^?");
    else if (c < 32)
        snprintf(out, 8, "^%c", c + 64);
    else if (c >= 128)
        snprintf(out, 8, "\\%03o", c);
    else
        snprintf(out, 8, "%c", c);
    return out;
}

const char *convert_escapes(const char *text, size_t *len)
{
    token_reset();
    token_put(0);
    token_len = 0;
    const char *p = text;
    auto get = [&p]() -> int { return *p ? (unsigned char)*p++ : -1; };
    auto unget = [&p](int c) {
        if (c != -1)
            p--;
    };
    while (*p) {
        int c = (unsigned char)*p++;
        if (c == '\\') {
            if (!*p) {
                token_put('\\');
                break;
            }
            escape(get, unget, 0, false);
        } else {
            token_put(c);
        }
    }
    *len = token_len;
    return token_text;
}

// Compiled regular expressions of the program, freed with it.
static regex_t **kept_regexes;
static size_t kept_count, kept_room;

void lexer_keep_regex(regex_t *re)
{
    if (kept_count == kept_room) {
        kept_room = kept_room ? kept_room * 2 : 16;
        kept_regexes = (regex_t **)awk_realloc(kept_regexes, kept_room * sizeof *kept_regexes);
    }
    kept_regexes[kept_count++] = re;
}

void lexer_free_all()
{
    for (size_t i = 0; i < kept_count; i++)
        regfree(kept_regexes[i]);
    free(kept_regexes);
    kept_regexes = nullptr;
    kept_count = kept_room = 0;
    free(token_text);
    token_text = nullptr;
    token_len = token_room = 0;
    lexer_done();
}
