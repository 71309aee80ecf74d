// The lexer: operators, redirections, reserved words and words from the
// current input, with aliases expanded as nested inputs.
#include "reader.h"
#include <stdlib.h>
#include <string.h>

ParserState *current_parser;

// lex_word's answer when an alias text was pushed and lexing starts over.
enum { LEX_AGAIN = -1 };

ExecContext *input_context(void)
{
    for (ExecContext *c = current_context; c; c = c->previous)
        if (c->flags & CTX_INPUT)
            return c;
    return nullptr;
}

static bool is_alias_context(ExecContext *c)
{
    return (c->flags & CTX_INPUT) && (c->view.input.kind & IN_SOURCE) == IN_ALIAS;
}

bool lex_refill(void)
{
    ExecContext *c = input_context();
    if (is_alias_context(c) || !c->view.input.position)
        return false;
    return fetch_line() != nullptr;
}

// Past the end of the current text: a finished alias text is popped, other
// inputs fetch their next line.  False at the end of input.
static bool next_text(ParserState *s)
{
    ExecContext *c = input_context();
    if (is_alias_context(c)) {
        // An alias text that ends inside a nested parse ends that parse.
        if (c != current_context)
            return false;
        if (c->view.input.lex_flags & CTXL_ALIAS_BLANK)
            s->alias_next_word = 1;
        context_pop(c);
        return true;
    }
    if (!c->view.input.position)
        return false;
    return fetch_line() != nullptr;
}

struct OperatorRow {
    const char *text;
    int token;
    int type;       // redirection type, or -1
    int flags;
};

// Tried in this order; "((" is handled before the table.
static const OperatorRow operators[] = {
    { "()", TOK_PARENS, -1, 0 },
    { "(", TOK_LPAREN, -1, 0 },
    { ")", TOK_RPAREN, -1, 0 },
    { ";;", TOK_DSEMI, -1, 0 },
    { ";", TOK_SEMI, -1, 0 },
    { "&&", TOK_AND, -1, 0 },
    { "&", TOK_AMP, -1, 0 },
    { "||", TOK_OR, -1, 0 },
    { "|&", TOK_COPROCESS, -1, 0 },
    { "|", TOK_PIPE, -1, 0 },
    { "<(", TOK_PROCESS_SUB, -1, 0 },
    { ">(", TOK_PROCESS_SUB, -1, 0 },
    { "]]", TOK_DRBRACKET, -1, 0 },
    { ">&", TOK_REDIRECT, REDIR_DUP, RF_OUTPUT },
    { ">>", TOK_REDIRECT, REDIR_APPEND, RF_OUTPUT },
    { ">|", TOK_REDIRECT, REDIR_OUTPUT, RF_OUTPUT | RF_CLOBBER },
    { ">", TOK_REDIRECT, REDIR_OUTPUT, RF_OUTPUT },
    { "<&", TOK_REDIRECT, REDIR_DUP, 0 },
    { "<<", TOK_REDIRECT, REDIR_HEREDOC, 0 },
    { "<>", TOK_REDIRECT, REDIR_READ_WRITE, 0 },
    { "<", TOK_REDIRECT, REDIR_INPUT, 0 },
};

static bool text_here(const char *text)
{
    for (int i = 0; text[i]; i++)
        if (lex_peek(i) != (unsigned char)text[i])
            return false;
    return true;
}

// An operator at the position, with fd the descriptor number written just
// before it (-1 for none); -1 when no operator starts here.
static int lex_operator(int flags, ParserState *s, int fd)
{
    if (lex_peek() == '(' && lex_peek(1) == '(' && option_on(OPT_KORN)) {
        // An arithmetic command where a command may start; elsewhere the
        // two parentheses are two tokens.
        if ((flags & LEX_ARITH_START) && fd < 0)
            return -1;
        lex_skip();
        return TOK_LPAREN;
    }
    for (const OperatorRow &row : operators) {
        if (!text_here(row.text))
            continue;
        if (fd >= 0 && row.type < 0 && row.token != TOK_PROCESS_SUB)
            continue;
        lex_skip((int)strlen(row.text));
        if (row.token == TOK_PROCESS_SUB)
            fatal_error(MSG_PROCESS_SUB);
        if (row.token != TOK_REDIRECT)
            return row.token;
        Redirection &t = s->redirection_template;
        t.type = (uint8_t)row.type;
        t.flags = (uint8_t)row.flags;
        if (row.type == REDIR_HEREDOC && lex_peek() == '-') {
            lex_skip();
            t.flags |= RF_STRIP_TABS;
        }
        t.fd = fd >= 0 ? fd : (row.flags & RF_OUTPUT) ? 1 : 0;
        return TOK_REDIRECT;
    }
    return -1;
}

struct ReservedRow {
    const char *word;
    int token;
};

static const ReservedRow reserved_words[] = {
    { "[[", TOK_DLBRACKET }, { "]]", TOK_DRBRACKET }, { "if", TOK_IF }, { "then", TOK_THEN },
    { "elif", TOK_ELIF }, { "fi", TOK_FI }, { "case", TOK_CASE }, { "esac", TOK_ESAC },
    { "for", TOK_FOR }, { "while", TOK_WHILE }, { "do", TOK_DO }, { "function", TOK_FUNCTION },
    { "select", TOK_SELECT }, { "time", TOK_TIME }, { "in", TOK_IN }, { "else", TOK_ELSE },
    { "until", TOK_UNTIL }, { "done", TOK_DONE }, { "{", TOK_LBRACE }, { "}", TOK_RBRACE },
    { "!", TOK_BANG },
};

int reserved_token(const char *word)
{
    for (const ReservedRow &row : reserved_words)
        if (strcmp(row.word, word) == 0)
            return row.token == TOK_TIME && !option_on(OPT_KORN) ? 0 : row.token;
    return 0;
}

static bool alias_active(NameEntry *e)
{
    for (ExecContext *c = current_context; c; c = c->previous) {
        if (!(c->flags & CTX_INPUT))
            continue;
        if (!is_alias_context(c))
            return false;
        if (c->view.input.source.alias == e)
            return true;
    }
    return false;
}

static void push_alias(NameEntry *e)
{
    ExecContext *a = (ExecContext *)check_alloc(calloc(1, sizeof *a));
    context_push(a, CTX_INPUT);
    const char *text = (const char *)e->value;
    size_t n = strlen(text);
    InputView &in = a->view.input;
    in.kind = IN_ALIAS;
    in.source.alias = e;
    in.position = text;
    in.lex_flags = CTXL_HEAP;
    if (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        in.lex_flags |= CTXL_ALIAS_BLANK;
}

static bool all_digits(const char *s)
{
    if (!*s)
        return false;
    for (; *s; s++)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

static size_t builder_used(const WordBuilder *b)
{
    return b->chars ? (size_t)(b->cursor - b->chars) : 0;
}

static bool scan_assignment(int flags, ParserState *s)
{
    WordBuilder *b = &s->assignments;
    size_t mark = builder_used(b);
    const char *position = lex_input().position;
    int scan_flags = SCAN_ASSIGNMENT | ((flags & LEX_ARITH_START) ? SCAN_ARITH_START : 0);
    if (scan_word(b, scan_flags))
        return true;
    if (b->chars)
        b->cursor = b->chars + mark;
    lex_input().position = position;
    return false;
}

static int lex_word(int flags, ParserState *s)
{
    if ((flags & LEX_ASSIGNMENT) && scan_assignment(flags, s)) {
        s->last_was_assignment = 1;
        s->alias_next_word = 0;
        return TOK_WORD;
    }
    s->last_was_assignment = 0;
    bool into_command = (flags & LEX_INTO_COMMAND) != 0;
    WordBuilder *b = into_command ? &s->command_words : &s->scratch;
    if (!into_command) {
        scanned_words_free(s->last_word.chars, s->last_word.trees, s->last_word.nodes);
        s->last_word = ScannedWords{};
        s->last_word_text = nullptr;
        wordbuilder_free(b);
    }
    size_t mark = builder_used(b);
    int scan_flags = SCAN_WORD | ((flags & LEX_ARITH_START) ? SCAN_ARITH_START : 0)
                   | ((flags & LEX_CONDITIONAL) ? SCAN_CONDITIONAL | SCAN_OPERATORS_PLAIN : 0);
    scan_word(b, scan_flags);
    const char *word = b->chars + mark;
    // "((" may have made two words, let and the expression: never plain.
    const char *plain = word_next(word) == b->cursor ? word_plain_text(word) : nullptr;
    bool alias_wanted = (flags & LEX_ALIASES) || s->alias_next_word;
    s->alias_next_word = 0;
    if (plain && all_digits(plain) && (lex_peek() == '<' || lex_peek() == '>')) {
        char number[16];
        size_t n = strlen(plain);
        if (n > 1) {
            char *text = save_string(plain);
            b->cursor = b->chars + mark;
            workbuf_set(text);
            free(text);
            fatal_error(MSG_BAD_FD, work_buffer.data);
        }
        memcpy(number, plain, n + 1);
        b->cursor = b->chars + mark;
        return lex_operator(flags, s, number[0] - '0');
    }
    if (plain && (flags & LEX_RESERVED)) {
        int t = reserved_token(plain);
        if (t) {
            b->cursor = b->chars + mark;
            return t;
        }
    }
    if (plain && alias_wanted) {
        NameEntry *e = name_lookup(plain, NAME_ALIAS);
        if (e && e->value && !alias_active(e)) {
            b->cursor = b->chars + mark;
            push_alias(e);
            // The first word of the text may be an alias in its turn.
            s->alias_next_word = 1;
            return LEX_AGAIN;
        }
    }
    if (plain && (flags & LEX_CONDITIONAL) && strcmp(plain, "]]") == 0)
        return TOK_DRBRACKET;
    if (!into_command) {
        s->last_word = wordbuilder_finish(b);
        s->last_word_text = word_plain_text(s->last_word.chars);
    }
    return TOK_WORD;
}

int lex_token(int flags, ParserState *s)
{
    if (s->pushed_token) {
        int t = s->pushed_token;
        s->pushed_token = 0;
        return t;
    }
    for (;;) {
        int c = lex_peek();
        if (c == ' ' || c == '\t') {
            lex_skip();
            continue;
        }
        if (c == 0) {
            if (next_text(s))
                continue;
            // Bodies still due at the end of input are unclosed.
            read_pending_heredocs(s);
            return TOK_EOF;
        }
        if (c == '\\' && lex_peek(1) == '\n') {
            lex_skip(2);
            continue;
        }
        if (c == '#') {
            while (lex_peek() && lex_peek() != '\n')
                lex_skip();
            continue;
        }
        if (c == '\n') {
            lex_skip();
            read_pending_heredocs(s);
            if (flags & LEX_SKIP_NEWLINE)
                continue;
            return TOK_NEWLINE;
        }
        if (!(flags & LEX_CONDITIONAL) || c == ';') {
            int t = lex_operator(flags, s, -1);
            if (t >= 0)
                return t;
        }
        int t = lex_word(flags, s);
        if (t != LEX_AGAIN)
            return t;
    }
}
