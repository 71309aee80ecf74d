// The recursive-descent parser: tokens into SyntaxNode trees.  One input
// line at a time for a repeating context, the whole text for a string, and
// the text of a $(...) when the scanner asks.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

// How deeply commands may nest (each level costs stack).
enum { PARSE_NESTING = 400 };
static int parse_depth;

// Where a list ends: a repeating context's line ends at a newline; a
// string, a $(...) and the body of a compound command go on across lines.
enum ListMode { LIST_LINE, LIST_TEXT };

// The first token of a command: arithmetic start, assignments, words into
// the builder, reserved words and aliases.
constexpr int COMMAND_START = LEX_ARITH_START | LEX_ASSIGNMENT | LEX_INTO_COMMAND | LEX_RESERVED
                              | LEX_ALIASES;

static SyntaxNode *parse_list(ParserState *s, ListMode mode, int first_flags);
static SyntaxNode *parse_command(ParserState *s, int extra_flags);
static SyntaxNode *parse_pipeline(ParserState *s, int extra_flags);

void syntax_error(int got, int expected)
{
    fatal_error(MSG_SYNTAX, token_name(got), token_name(expected));
}

void expect_token(int token, int lex_flags, ParserState *state)
{
    int t = lex_token(lex_flags, state);
    if (t != token)
        syntax_error(t, token);
}

static void push_back(ParserState *s, int token)
{
    s->pushed_token = token;
}

// The word of the last Word token, which the caller now owns.
static ScannedWords take_last_word(ParserState *s)
{
    ScannedWords w = s->last_word;
    s->last_word = ScannedWords{};
    s->last_word_text = nullptr;
    return w;
}

// The builder's words; none at all when it holds no word.
static ScannedWords take_builder(WordBuilder *b)
{
    if (!b->chars || b->cursor == b->chars) {
        wordbuilder_free(b);
        return ScannedWords{};
    }
    return wordbuilder_finish(b);
}

static void enter(void)
{
    if (++parse_depth > PARSE_NESTING)
        fatal_error(MSG_TOO_DEEP);
}

static void leave(void)
{
    parse_depth--;
}

// A list that must hold at least one command.
static SyntaxNode *compound_list(ParserState *s)
{
    SyntaxNode *list = parse_list(s, LIST_TEXT, LEX_SKIP_NEWLINE);
    if (!list)
        syntax_error(lex_token(0, s), TOK_COMMAND);
    return list;
}

static SyntaxNode *parse_and_or(ParserState *s, int first_flags)
{
    SyntaxNode *left = parse_pipeline(s, first_flags);
    if (!left)
        return nullptr;
    for (;;) {
        int t = lex_token(LEX_RESERVED, s);
        if (t != TOK_AND && t != TOK_OR) {
            push_back(s, t);
            return left;
        }
        SyntaxNode *right = parse_pipeline(s, LEX_SKIP_NEWLINE);
        if (!right)
            syntax_error(lex_token(0, s), TOK_COMMAND);
        left = node_alloc(t == TOK_AND ? N_AND : N_OR, left, right, s, 0);
    }
}

static SyntaxNode *parse_list(ParserState *s, ListMode mode, int first_flags)
{
    // a; b; c is the right-leaning chain (a; (b; c)), ended by its last
    // element.
    SyntaxNode *head = nullptr;
    SyntaxNode **slot = &head;
    int next_flags = first_flags;
    for (;;) {
        SyntaxNode *element = parse_and_or(s, next_flags);
        if (!element)
            return head;
        int t = lex_token(LEX_RESERVED, s);
        if (t == TOK_AMP || t == TOK_COPROCESS)
            element = node_alloc(t == TOK_AMP ? N_BACKGROUND : N_COPROCESS, element, nullptr, s, 0);
        if (!*slot) {
            *slot = element;
        } else {
            SyntaxNode *link = node_alloc(N_LIST, *slot, element, s, 0);
            *slot = link;
            slot = &link->right;
        }
        next_flags = mode == LIST_LINE ? 0 : LEX_SKIP_NEWLINE;
        if (t == TOK_SEMI || t == TOK_AMP || t == TOK_COPROCESS)
            continue;
        if (t == TOK_NEWLINE && mode == LIST_TEXT)
            continue;
        push_back(s, t);
        return head;
    }
}

static SyntaxNode *parse_pipeline(ParserState *s, int extra_flags)
{
    int t = lex_token(COMMAND_START | extra_flags, s);
    bool negated = t == TOK_BANG;
    if (!negated)
        push_back(s, t);
    SyntaxNode *first = parse_command(s, negated ? 0 : extra_flags);
    if (!first) {
        if (negated)
            syntax_error(lex_token(0, s), TOK_COMMAND);
        return nullptr;
    }
    SyntaxNode *pipeline = first;
    SyntaxNode **last = &pipeline;
    for (;;) {
        t = lex_token(0, s);
        if (t != TOK_PIPE) {
            push_back(s, t);
            break;
        }
        SyntaxNode *next = parse_command(s, LEX_SKIP_NEWLINE);
        if (!next)
            syntax_error(lex_token(0, s), TOK_COMMAND);
        // a | b | c nests to the right: a | (b | c).
        *last = node_alloc(N_PIPE, *last, next, s, 0);
        last = &(*last)->right;
    }
    return negated ? node_alloc(N_NOT, pipeline, nullptr, s, 0) : pipeline;
}

// ------------------------------------------------------------ compound commands

static SyntaxNode *parse_do_group(ParserState *s)
{
    int t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    if (t == TOK_DO) {
        SyntaxNode *body = compound_list(s);
        expect_token(TOK_DONE, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
        return body;
    }
    if (t == TOK_LBRACE) {
        SyntaxNode *body = compound_list(s);
        expect_token(TOK_RBRACE, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
        return body;
    }
    syntax_error(t, TOK_DO);
}

static SyntaxNode *parse_if(ParserState *s, int type)
{
    SyntaxNode *condition = compound_list(s);
    expect_token(TOK_THEN, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    SyntaxNode *then_list = compound_list(s);
    SyntaxNode *else_part = nullptr;
    int t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    if (t == TOK_ELIF) {
        else_part = parse_if(s, N_ELIF);
    } else if (t == TOK_ELSE) {
        else_part = compound_list(s);
        expect_token(TOK_FI, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    } else if (t != TOK_FI) {
        syntax_error(t, TOK_FI);
    }
    SyntaxNode *then_node = node_alloc(N_THEN, then_list, else_part, s, 0);
    return node_alloc(type, condition, then_node, s, 0);
}

static void expect_word(ParserState *s)
{
    int t = lex_token(0, s);
    if (t != TOK_WORD)
        syntax_error(t, TOK_WORD);
}

// A reserved word read where a pattern may stand is the pattern's text.
static int reserved_as_word(ParserState *s, int t)
{
    if (t < TOK_DLBRACKET || t > TOK_BANG || t == TOK_WORD)
        return t;
    WordBuilder b;
    wordbuilder_init(&b);
    wordbuilder_add_plain_word(&b, token_name(t));
    scanned_words_free(s->last_word.chars, s->last_word.trees, s->last_word.nodes);
    s->last_word = wordbuilder_finish(&b);
    s->last_word_text = word_plain_text(s->last_word.chars);
    return TOK_WORD;
}

static SyntaxNode *parse_case_item(ParserState *s, int t)
{
    if (t == TOK_LPAREN)
        t = lex_token(0, s);
    t = reserved_as_word(s, t);
    for (;;) {
        if (t != TOK_WORD)
            syntax_error(t, TOK_WORD);
        // Patterns collect in the command builder: no simple command is
        // being built while a compound command is parsed.
        ScannedWords w = take_last_word(s);
        for (const char *p = w.chars, *end = word_next(w.chars); p < end; p++)
            wordbuilder_putc(&s->command_words, *p);
        scanned_words_free(w.chars, w.trees, w.nodes);
        t = lex_token(0, s);
        if (t != TOK_PIPE)
            break;
        t = lex_token(0, s);
    }
    SyntaxNode *item = node_alloc(N_CASE_ITEM, nullptr, nullptr, s, 0);
    item->words = take_builder(&s->command_words);
    if (t != TOK_RPAREN)
        syntax_error(t, TOK_RPAREN);
    item->right = parse_list(s, LIST_TEXT, LEX_SKIP_NEWLINE);
    return item;
}

static SyntaxNode *parse_case(ParserState *s)
{
    expect_word(s);
    SyntaxNode *node = node_alloc(N_CASE, nullptr, nullptr, s, 0);
    node->words = take_last_word(s);
    expect_token(TOK_IN, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    SyntaxNode **next = &node->left;
    for (;;) {
        int t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
        if (t == TOK_ESAC)
            return node;
        SyntaxNode *item = parse_case_item(s, t);
        *next = item;
        next = &item->left;
        t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
        if (t == TOK_ESAC)
            return node;
        if (t != TOK_DSEMI)
            syntax_error(t, TOK_DSEMI);
    }
}

static SyntaxNode *parse_for(ParserState *s, int type)
{
    expect_word(s);
    SyntaxNode *node = node_alloc(type, nullptr, nullptr, s, 0);
    node->second_words = take_last_word(s);
    int t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    if (t == TOK_IN) {
        while ((t = lex_token(LEX_INTO_COMMAND, s)) == TOK_WORD)
            ;
        if (t != TOK_SEMI && t != TOK_NEWLINE)
            syntax_error(t, TOK_NEWLINE);
        node->words = take_builder(&s->command_words);
        if (!node->words.chars)   // "in" with no words: present, and empty
            node->words.chars = (char *)check_alloc(calloc(1, 1));
    } else if (t != TOK_SEMI) {
        push_back(s, t);
    }
    node->left = parse_do_group(s);
    return node;
}

static SyntaxNode *parse_loop(ParserState *s, int type)
{
    SyntaxNode *condition = compound_list(s);
    SyntaxNode *body = parse_do_group(s);
    return node_alloc(type, condition, body, s, 0);
}

// The body of a function: parsed onto its own allocation list, so that it
// outlives the tree of the line that defined it.
static void parse_function_body(ParserState *s, SyntaxNode *node, int paren_form)
{
    FunctionBody *body = (FunctionBody *)check_alloc(calloc(1, sizeof *body));
    body->references = 1;
    body->text_start = body->text_end = -1;
    body->paren_form = paren_form;
    node->function = body;
    InputView &in = input_context()->view.input;
    uint32_t kind = in.kind;
    body->text_start = function_text_start();
    SyntaxNode **outer_list = s->node_list;
    s->node_list = &body->nodes;
    body->tree = parse_command(s, LEX_SKIP_NEWLINE);
    s->node_list = outer_list;
    if (!body->tree)
        syntax_error(lex_token(0, s), TOK_COMMAND);
    body->text_end = function_text_end();
    if (body->text_start >= 0 && body->text_end >= 0)
        body->text = function_text_load(body->text_start, body->text_end);
    input_context()->view.input.kind = kind;
}

static SyntaxNode *parse_function_keyword(ParserState *s)
{
    expect_word(s);
    SyntaxNode *node = node_alloc(N_FUNCTION, nullptr, nullptr, s, 0);
    node->words = take_last_word(s);
    int t = lex_token(LEX_RESERVED | LEX_SKIP_NEWLINE, s);
    if (t != TOK_LBRACE)
        syntax_error(t, TOK_LBRACE);
    push_back(s, t);
    parse_function_body(s, node, 0);
    return node;
}

static SyntaxNode *parse_conditional(ParserState *s)
{
    wordbuilder_add_plain_word(&s->command_words, "[[");
    for (;;) {
        int t = lex_token(LEX_CONDITIONAL | LEX_INTO_COMMAND | LEX_SKIP_NEWLINE, s);
        if (t == TOK_DRBRACKET)
            break;
        if (t != TOK_WORD)
            syntax_error(t, TOK_DRBRACKET);
    }
    SyntaxNode *node = node_alloc(N_SIMPLE, nullptr, nullptr, s, NODE_FLAGS_CONDITIONAL);
    node->words = take_builder(&s->command_words);
    return node;
}

static SyntaxNode *parse_compound(ParserState *s, int t)
{
    switch (t) {
    case TOK_LPAREN: {
        SyntaxNode *list = compound_list(s);
        expect_token(TOK_RPAREN, LEX_SKIP_NEWLINE, s);
        return node_alloc(N_SUBSHELL, list, nullptr, s, 0);
    }
    case TOK_LBRACE: {
        SyntaxNode *list = compound_list(s);
        expect_token(TOK_RBRACE, LEX_RESERVED | LEX_SKIP_NEWLINE, s);
        return node_alloc(N_BRACE, list, nullptr, s, 0);
    }
    case TOK_IF:
        return parse_if(s, N_IF);
    case TOK_CASE:
        return parse_case(s);
    case TOK_FOR:
    case TOK_SELECT:
        return parse_for(s, t == TOK_FOR ? N_FOR : N_SELECT);
    case TOK_WHILE:
    case TOK_UNTIL:
        return parse_loop(s, t == TOK_WHILE ? N_WHILE : N_UNTIL);
    case TOK_FUNCTION:
        return parse_function_keyword(s);
    case TOK_TIME: {
        SyntaxNode *pipeline = parse_pipeline(s, 0);
        if (!pipeline)
            syntax_error(lex_token(0, s), TOK_COMMAND);
        return node_alloc(N_TIME, pipeline, nullptr, s, 0);
    }
    case TOK_DLBRACKET:
        return parse_conditional(s);
    default:
        return nullptr;
    }
}

// ------------------------------------------------------------ simple commands

static bool assignment_builtin(const char *word)
{
    static const char *const names[] = { "alias", "export", "typeset", "readonly" };
    for (const char *n : names)
        if (word && strcmp(word, n) == 0)
            return true;
    return false;
}

// After the first command word: "(" ")" or "()" makes it a function name.
static bool function_parens(ParserState *s, int *t)
{
    if (*t == TOK_PARENS)
        return true;
    if (*t != TOK_LPAREN)
        return false;
    int next = lex_token(0, s);
    if (next != TOK_RPAREN)
        syntax_error(next, TOK_RPAREN);
    return true;
}

static SyntaxNode *parse_simple(ParserState *s, SyntaxNode *node, int t)
{
    bool have_command = false;
    bool assignments_anywhere = false;
    for (;;) {
        if (t == TOK_REDIRECT) {
            parse_redirection(&node->redirections, s);
        } else if (t == TOK_WORD && s->last_was_assignment) {
            // collected in the assignments builder
        } else if (t == TOK_WORD && !have_command) {
            have_command = true;
            const char *name = word_plain_text(s->command_words.chars);
            assignments_anywhere = option_on(OPT_KEYWORD) && !assignment_builtin(name);
            bool only_word = s->assignments.cursor == s->assignments.chars
                             && word_next(s->command_words.chars) == s->command_words.cursor;
            t = lex_token(LEX_INTO_COMMAND | (assignments_anywhere ? LEX_ASSIGNMENT : 0), s);
            if (only_word && function_parens(s, &t)) {
                node->type = N_FUNCTION_PAREN;
                node->words = take_builder(&s->command_words);
                parse_function_body(s, node, 1);
                return node;
            }
            continue;
        } else if (t != TOK_WORD) {
            push_back(s, t);
            break;
        }
        int flags = LEX_INTO_COMMAND;
        if (!have_command)
            flags |= LEX_ASSIGNMENT | LEX_ALIASES;
        else if (assignments_anywhere)
            flags |= LEX_ASSIGNMENT;
        t = lex_token(flags, s);
    }
    node->words = take_builder(&s->command_words);
    node->second_words = take_builder(&s->assignments);
    if (!node->words.chars && !node->second_words.chars)
        node->type = N_REDIRECTS;
    return node;
}

static void trailing_redirections(ParserState *s, SyntaxNode *node)
{
    for (;;) {
        int t = lex_token(0, s);
        if (t != TOK_REDIRECT) {
            push_back(s, t);
            return;
        }
        parse_redirection(&node->redirections, s);
    }
}

// Moves redirections written before a compound command onto it.
static void move_leading(SyntaxNode *holder, SyntaxNode *node)
{
    if (!holder || !holder->redirections)
        return;
    Redirection *last = holder->redirections;
    while (last->next)
        last = last->next;
    last->next = node->redirections;
    node->redirections = holder->redirections;
    holder->redirections = nullptr;
}

static SyntaxNode *parse_command(ParserState *s, int extra_flags)
{
    enter();
    int flags = COMMAND_START | extra_flags;
    int t = lex_token(flags, s);
    // The holder takes the redirections before the command word; it
    // becomes the simple command, or gives them to a compound one.
    SyntaxNode *holder = nullptr;
    while (t == TOK_REDIRECT) {
        if (!holder)
            holder = node_alloc(N_SIMPLE, nullptr, nullptr, s, 0);
        parse_redirection(&holder->redirections, s);
        flags &= ~(LEX_ARITH_START | LEX_SKIP_NEWLINE);
        t = lex_token(flags, s);
    }
    SyntaxNode *node;
    if (t == TOK_WORD) {
        node = parse_simple(s, holder ? holder : node_alloc(N_SIMPLE, nullptr, nullptr, s, 0), t);
    } else if ((node = parse_compound(s, t)) != nullptr) {
        move_leading(holder, node);
        if (holder)
            holder->type = N_REDIRECTS;
        trailing_redirections(s, node);
    } else {
        push_back(s, t);
        node = holder;
        if (node)
            node->type = N_REDIRECTS;
    }
    leave();
    return node;
}

// ------------------------------------------------------------ entry points

static void parser_cleanup(ParserState *s)
{
    wordbuilder_free(&s->command_words);
    wordbuilder_free(&s->assignments);
    wordbuilder_free(&s->scratch);
    scanned_words_free(s->last_word.chars, s->last_word.trees, s->last_word.nodes);
    s->last_word = ScannedWords{};
}

// Unlinks a finished jump context, also when an alias text the parse
// opened still lies above it.
static void jump_context_done(ExecContext *jump)
{
    jump->flags = 0;
    if (current_context == jump) {
        context_pop(jump);
        return;
    }
    for (ExecContext *c = current_context; c; c = c->previous)
        if (c->previous == jump) {
            c->previous = jump->previous;
            return;
        }
}

SyntaxNode *parse_line(ExecContext *context)
{
    InputView &in = context->view.input;
    in.kind &= ~IN_HAS_LINE;
    if (!(in.kind & IN_EOF))
        in.position = "";
    ParserState state{};
    state.node_list = &in.tree;
    state.outer = nullptr;
    ParserState *saved_parser = current_parser;
    current_parser = &state;
    parse_depth = 0;
    ExecContext jump;
    context_push(&jump, CTX_JUMP);
    if (setjmp(jump.view.jump)) {
        parser_cleanup(&state);
        current_parser = saved_parser;
        shell_unwind();
    }
    ListMode mode = (in.kind & IN_REPEAT) ? LIST_LINE : LIST_TEXT;
    SyntaxNode *tree = parse_list(&state, mode, mode == LIST_LINE ? 0 : LEX_SKIP_NEWLINE);
    int t = lex_token(0, &state);
    if (t != TOK_NEWLINE && t != TOK_EOF)
        syntax_error(t, TOK_NEWLINE);
    parser_cleanup(&state);
    current_parser = saved_parser;
    jump_context_done(&jump);
    return tree;
}

// Here-documents named inside a $(...) whose line goes on after it are
// read when that outer line ends.
static void hand_over_heredocs(ParserState *inner)
{
    ParserState *outer = inner->outer;
    if (!outer) {
        read_pending_heredocs(inner);
        return;
    }
    for (int i = 0; i < inner->pending_count; i++) {
        if (outer->pending_count >= HEREDOCS_PER_LINE)
            fatal_error(MSG_TOO_MANY_HEREDOCS);
        outer->pending_heredocs[outer->pending_count++] = inner->pending_heredocs[i];
    }
    inner->pending_count = 0;
}

SyntaxNode *parse_string(SyntaxNode **node_list)
{
    enter();
    ParserState state{};
    state.node_list = node_list;
    state.outer = current_parser;
    current_parser = &state;
    ExecContext jump;
    context_push(&jump, CTX_JUMP);
    if (setjmp(jump.view.jump)) {
        parser_cleanup(&state);
        current_parser = state.outer;
        shell_unwind();
    }
    SyntaxNode *tree = parse_list(&state, LIST_TEXT, LEX_SKIP_NEWLINE);
    expect_token(TOK_RPAREN, LEX_SKIP_NEWLINE, &state);
    hand_over_heredocs(&state);
    parser_cleanup(&state);
    current_parser = state.outer;
    jump_context_done(&jump);
    leave();
    return tree;
}
