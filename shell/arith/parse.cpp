// Arithmetic expressions: the tokenizer and the operator-precedence
// parser that turns an expression into a tree of ArithNodes.
#include "arith.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

enum { ARITH_STACK = 63, BASE_MIN = 2, BASE_MAX = 36 };

#define MSG_SYNTAX_ERROR "659##syntax error"
#define MSG_UNKNOWN_OPERATOR "1425##unknown operator"
#define MSG_BAD_BASE "1426##base must be in [2,36]"
#define MSG_STACK_OVERFLOW "1423##stack overflow"
#define MSG_MISPLACED_SUBSCRIPT "1424##misplaced subscript"

struct OperatorRow {
    const char *text;
    uint8_t op;
    uint8_t prec;
    uint16_t kind;
};

// Two-character operators come first, so that they win over their first
// character.
static const OperatorRow operator_table[] = {
    { "++", AO_INC, 15, 0 }, { "--", AO_DEC, 15, 0 },
    { "<<", AO_SHL, 12, AK_BINARY }, { ">>", AO_SHR, 12, AK_BINARY },
    { "<=", AO_LE, 11, AK_BINARY }, { ">=", AO_GE, 11, AK_BINARY },
    { "==", AO_EQ, 10, AK_BINARY }, { "!=", AO_NE, 10, AK_BINARY },
    { "&&", AO_AND, 6, AK_BINARY }, { "||", AO_OR, 5, AK_BINARY },
    { "*", AO_MUL, 14, AK_BINARY }, { "/", AO_DIV, 14, AK_BINARY }, { "%", AO_MOD, 14, AK_BINARY },
    { "+", AO_ADD, 13, AK_BINARY }, { "-", AO_SUB, 13, AK_BINARY },
    { "<", AO_LT, 11, AK_BINARY }, { ">", AO_GT, 11, AK_BINARY },
    { "&", AO_BIT_AND, 9, AK_BINARY }, { "^", AO_BIT_XOR, 8, AK_BINARY },
    { "|", AO_BIT_OR, 7, AK_BINARY },
    { ":", AO_ELSE, 4, AK_BINARY }, { "?", AO_COND, 3, AK_BINARY },
    { "=", AO_SET, 2, AK_BINARY | AK_ASSIGN },
    { "!", AO_NOT, 15, AK_PREFIX }, { "~", AO_COMPLEMENT, 15, AK_PREFIX },
    { "(", AO_OPEN_PAREN, 0, 0 }, { ")", AO_CLOSE_PAREN, 1, 0 },
    { "[", AO_OPEN_BRACKET, 0, 0 }, { "]", AO_CLOSE_BRACKET, 1, 0 },
};

struct Parser {
    ArithState *state;
    const char *p;
    int last_op;              // the operation of the previous token
    bool operand_read;
    ArithNode *stack[ARITH_STACK];
    bool operand[ARITH_STACK];
    int top;
};

static ArithNode *node_new(ArithState *s, uint32_t kind)
{
    ArithNode *n;
    if (s->local_used < ARITH_LOCAL_NODES) {
        n = &s->local_nodes[s->local_used++];
        memset(n, 0, sizeof *n);
    } else {
        n = (ArithNode *)check_alloc(calloc(1, sizeof *n));
    }
    n->kind = kind;
    n->alloc_next = s->nodes;
    s->nodes = n;
    return n;
}

static uint32_t kind_of(int op, int prec, uint32_t flags)
{
    return (uint32_t)op | ((uint32_t)prec << AK_PREC_SHIFT) | flags;
}

static int digit_value(int c)
{
    if (isdigit(c))
        return c - '0';
    if (isalpha(c))
        return tolower(c) - 'a' + 10;
    return BASE_MAX;
}

// Digits wrap modulo 2^32: a literal too large for 32 bits keeps its low
// 32 bits.
static ArithNode *read_number(Parser *ps)
{
    uint32_t n = 0;
    unsigned base_seen = 0;
    while (isdigit((unsigned char)*ps->p)) {
        int d = *ps->p++ - '0';
        n = n * 10 + (uint32_t)d;
        base_seen = base_seen > BASE_MAX ? base_seen : base_seen * 10 + (unsigned)d;
    }
    if (*ps->p == '#') {
        if (base_seen < BASE_MIN || base_seen > BASE_MAX)
            arith_error(MSG_BAD_BASE);
        ps->p++;
        n = 0;
        int d;
        while ((d = digit_value((unsigned char)*ps->p)) < (int)base_seen) {
            n = n * base_seen + (uint32_t)d;
            ps->p++;
        }
    }
    ArithNode *node = node_new(ps->state, AO_NUMBER);
    node->a.number = (int32_t)n;
    return node;
}

static ArithNode *read_name(Parser *ps)
{
    const char *start = ps->p;
    while (isalnum((unsigned char)*ps->p) || *ps->p == '_')
        ps->p++;
    size_t n = (size_t)(ps->p - start);
    char local[32];
    char *name = n < sizeof local ? local : (char *)check_alloc(malloc(n + 1));
    memcpy(name, start, n);
    name[n] = 0;
    ArithNode *node = node_new(ps->state, AO_NAME);
    node->a.variable = var_lookup(name, 0);
    if (name != local)
        free(name);
    return node;
}

static const OperatorRow *find_operator(const char *p)
{
    for (const OperatorRow &row : operator_table) {
        size_t n = strlen(row.text);
        if (strncmp(p, row.text, n) == 0)
            return &row;
    }
    return nullptr;
}

static ArithNode *read_operator(Parser *ps)
{
    const OperatorRow *row = find_operator(ps->p);
    if (!row)
        arith_error(MSG_UNKNOWN_OPERATOR);
    ps->p += strlen(row->text);
    int op = row->op, prec = row->prec;
    uint32_t flags = row->kind;
    if (op == AO_ADD || op == AO_SUB) {
        if (!ps->operand_read) {
            op = op == AO_ADD ? AO_PLUS : AO_MINUS;
            prec = 15;
            flags = AK_PREFIX;
        }
    } else if (op == AO_INC || op == AO_DEC) {
        bool postfix = ps->last_op == AO_NAME || ps->last_op == AO_CLOSE_BRACKET;
        flags = postfix ? 0u : (uint32_t)AK_PREFIX;
    }
    if ((flags & AK_BINARY) && !(flags & AK_ASSIGN) && op != AO_COND && op != AO_ELSE
        && *ps->p == '=') {
        ps->p++;
        prec = 2;
        flags |= AK_ASSIGN;
    }
    return node_new(ps->state, kind_of(op, prec, flags));
}

static bool postfix_step(const ArithNode *t)
{
    int op = arith_op(t);
    return (op == AO_INC || op == AO_DEC) && !(t->kind & AK_PREFIX);
}

// One token; checks that operands and operators alternate.
static ArithNode *next_token(Parser *ps)
{
    while (isspace((unsigned char)*ps->p))
        ps->p++;
    ps->state->position = ps->p;
    int c = (unsigned char)*ps->p;
    ArithNode *t;
    bool is_operand = false;
    if (c == 0) {
        t = node_new(ps->state, kind_of(AO_END, 1, 0));
    } else if (isdigit(c)) {
        t = read_number(ps);
        is_operand = true;
    } else if (isalpha(c) || c == '_') {
        t = read_name(ps);
        is_operand = true;
    } else {
        t = read_operator(ps);
    }
    int op = arith_op(t);
    if (is_operand) {
        if (ps->operand_read)
            arith_error(MSG_SYNTAX_ERROR);
        ps->operand_read = true;
    } else if (postfix_step(t)) {
        // the operand stays the last thing read
    } else if (ps->operand_read) {
        if ((t->kind & AK_PREFIX) || op == AO_OPEN_PAREN)
            arith_error(MSG_SYNTAX_ERROR);
        if (op != AO_CLOSE_PAREN && op != AO_CLOSE_BRACKET)
            ps->operand_read = false;
    } else if (!(t->kind & AK_PREFIX) && op != AO_OPEN_PAREN) {
        // the end, a binary operator or a close where an operand belongs
        arith_error(MSG_SYNTAX_ERROR);
    }
    ps->last_op = op;
    return t;
}

static void push(Parser *ps, ArithNode *n, bool operand)
{
    if (ps->top + 1 >= ARITH_STACK)
        arith_error(MSG_STACK_OVERFLOW);
    ps->top++;
    ps->stack[ps->top] = n;
    ps->operand[ps->top] = operand;
}

static bool reduces(const Parser *ps, const ArithNode *o, const ArithNode *t)
{
    int q = arith_prec(o), p = arith_prec(t), op = arith_op(t);
    if (op == AO_COND)   // right-associative: a pending ?: stays open
        return q > 4;
    if (op == AO_ELSE && arith_op(o) == AO_COND)
        return arith_op(ps->stack[ps->top]) == AO_ELSE && ps->operand[ps->top];
    bool equal_too = !(t->kind & (AK_PREFIX | AK_ASSIGN));
    return q > p || (q == p && equal_too);
}

static void reduce(Parser *ps, ArithNode *t)
{
    while (ps->top >= 2 && ps->operand[ps->top] && !ps->operand[ps->top - 1]) {
        ArithNode *o = ps->stack[ps->top - 1];
        if (arith_prec(o) < 2 || !reduces(ps, o, t))
            return;
        if (o->kind & AK_PREFIX) {
            o->a.left = ps->stack[ps->top];
            ps->top--;
        } else {
            if (ps->top < 3 || !ps->operand[ps->top - 2])
                arith_error(MSG_SYNTAX_ERROR);
            o->a.left = ps->stack[ps->top - 2];
            o->right = ps->stack[ps->top];
            ps->top -= 2;
        }
        ps->stack[ps->top] = o;
        ps->operand[ps->top] = true;
    }
}

static bool is_name_node(const ArithNode *n)
{
    int op = arith_op(n);
    return op == AO_NAME || op == AO_PRE_INC || op == AO_PRE_DEC;
}

static void close_paren(Parser *ps)
{
    if (ps->top < 2 || !ps->operand[ps->top] || ps->operand[ps->top - 1]
        || arith_op(ps->stack[ps->top - 1]) != AO_OPEN_PAREN)
        arith_error(MSG_SYNTAX_ERROR);
    ps->stack[ps->top - 1] = ps->stack[ps->top];
    ps->operand[ps->top - 1] = true;
    ps->top--;
}

static void close_bracket(Parser *ps)
{
    if (ps->top < 3 || !ps->operand[ps->top] || ps->operand[ps->top - 1]
        || arith_op(ps->stack[ps->top - 1]) != AO_OPEN_BRACKET || !ps->operand[ps->top - 2]
        || !is_name_node(ps->stack[ps->top - 2]) || ps->stack[ps->top - 2]->right)
        arith_error(MSG_MISPLACED_SUBSCRIPT);
    ps->stack[ps->top - 2]->right = ps->stack[ps->top];
    ps->top -= 2;
}

static void push_operand(Parser *ps, ArithNode *t)
{
    ArithNode *below = ps->stack[ps->top];
    int op = arith_op(below);
    if (!ps->operand[ps->top] && (below->kind & AK_PREFIX) && (op == AO_INC || op == AO_DEC)) {
        if (arith_op(t) != AO_NAME)
            arith_error(MSG_SYNTAX_ERROR);
        t->kind = op == AO_INC ? AO_PRE_INC : AO_PRE_DEC;
        ps->top--;
    }
    push(ps, t, true);
}

static void postfix(Parser *ps, ArithNode *t)
{
    ArithNode *n = ps->stack[ps->top];
    if (!ps->operand[ps->top] || arith_op(n) != AO_NAME)
        arith_error(MSG_SYNTAX_ERROR);
    n->kind = arith_op(t) == AO_INC ? AO_POST_INC : AO_POST_DEC;
}

ArithNode *arith_parse(ArithState *state)
{
    Parser ps = {};
    ps.state = state;
    ps.p = state->text;
    ps.stack[0] = node_new(state, kind_of(AO_START, 0, 0));
    for (;;) {
        ArithNode *t = next_token(&ps);
        int op = arith_op(t);
        if (op == AO_NUMBER || op == AO_NAME) {
            push_operand(&ps, t);
            continue;
        }
        if (postfix_step(t)) {
            postfix(&ps, t);
            continue;
        }
        if (arith_prec(t) > 0)
            reduce(&ps, t);
        if (op == AO_CLOSE_PAREN)
            close_paren(&ps);
        else if (op == AO_CLOSE_BRACKET)
            close_bracket(&ps);
        else if (op == AO_END) {
            if (ps.top != 1 || !ps.operand[1])
                arith_error(MSG_SYNTAX_ERROR);
            return ps.stack[1];
        } else
            push(&ps, t, false);
    }
}
