// Evaluating arithmetic trees in 32-bit integers that wrap: every sum,
// difference, product, negation and left shift is done unsigned; shift
// counts are taken modulo 32; the one quotient that overflows,
// INT32_MIN / -1, wraps to INT32_MIN with remainder 0.
#include "arith.h"
#include <stdlib.h>
#include <string.h>
#include <rt/message.h>

#define MSG_DIVIDE_BY_ZERO "125##divide by 0"
#define MSG_UNMATCHED_COND "1427##unmatched ? :"
#define MSG_ASSIGN_ONLY "1429##assign only to variable"
#define MSG_BAD_NUMBER "0##bad number"
#define MSG_INTERNAL "1428##expression: internal error"

ArithState *arith_current;

static void free_nodes(ArithState *s)
{
    while (ArithNode *n = s->nodes) {
        s->nodes = n->alloc_next;
        if (n < s->local_nodes || n >= s->local_nodes + ARITH_LOCAL_NODES)
            free(n);
    }
    if (s->text != s->local_text)
        free(s->text);
    s->text = nullptr;
}

static void release_all(void)
{
    for (; arith_current; arith_current = arith_current->outer)
        free_nodes(arith_current);
}

// The error unwinds past every evaluation under way, so all their nodes go.
void arith_error(const char *message)
{
    ArithState *s = arith_current;
    char *text = save_string(message_text(message));
    char *expression = save_string(s ? s->text : "");
    char before = '"', at = '"';
    bool near = s && s->parsing;
    if (near) {
        const char *p = s->position;
        if (p == s->text) {
            before = p[0] ? p[0] : '"';
            at = p[0] && p[1] ? p[1] : '"';
        } else {
            before = p[-1];
            at = p[0] ? p[0] : '"';
        }
    }
    release_all();
    if (near)
        shell_error("1431##%s in arithmetic expression \"%s\" near %c%c", text, expression,
                    before, at);
    else
        shell_error("1430##%s in arithmetic expression \"%s\"", text, expression);
    free(text);
    free(expression);
    exit_status = 1;
    shell_unwind();
}

static int32_t wrap(uint32_t v) { return (int32_t)v; }

static int32_t element_index(ArithNode *name)
{
    if (!name->right)
        return 0;
    int32_t index = arith_eval(name->right);
    if (index < 0) {
        Variable *v = name->a.variable;   // the node goes with the others
        release_all();
        fatal_error("%s: subscript out of range", v->name);
    }
    return index;
}

static int32_t read_name(ArithNode *n)
{
    return var_number(n->a.variable, element_index(n));
}

static int32_t step(ArithNode *n)
{
    int op = arith_op(n);
    Variable *v = n->a.variable;
    int32_t index = element_index(n);
    int32_t old;
    if (var_get_number(v, index, &old))
        arith_error(MSG_BAD_NUMBER);
    bool up = op == AO_PRE_INC || op == AO_POST_INC;
    int32_t now = wrap((uint32_t)old + (up ? 1u : 0xFFFFFFFFu));
    var_set_number(v, index, now);
    return (op == AO_PRE_INC || op == AO_PRE_DEC) ? now : old;
}

static int32_t unary(int op, int32_t a)
{
    switch (op) {
    case AO_PLUS: return a;
    case AO_MINUS: return wrap(0u - (uint32_t)a);
    case AO_NOT: return !a;
    case AO_COMPLEMENT: return ~a;
    }
    release_all();
    fatal_error(MSG_INTERNAL);
}

static int32_t divide(int op, int32_t a, int32_t b)
{
    if (b == 0)
        arith_error(MSG_DIVIDE_BY_ZERO);
    if (b == -1)
        return op == AO_DIV ? wrap(0u - (uint32_t)a) : 0;
    return op == AO_DIV ? a / b : a % b;
}

static int32_t binary(int op, int32_t a, int32_t b)
{
    uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (op) {
    case AO_MUL: return wrap(ua * ub);
    case AO_DIV: case AO_MOD: return divide(op, a, b);
    case AO_ADD: return wrap(ua + ub);
    case AO_SUB: return wrap(ua - ub);
    case AO_SHL: return wrap(ua << (ub & 31));
    case AO_SHR: return a >> (ub & 31);
    case AO_LT: return a < b;
    case AO_LE: return a <= b;
    case AO_GT: return a > b;
    case AO_GE: return a >= b;
    case AO_EQ: return a == b;
    case AO_NE: return a != b;
    case AO_BIT_AND: return a & b;
    case AO_BIT_XOR: return a ^ b;
    case AO_BIT_OR: return a | b;
    case AO_AND: return b;      // only reached with a non-zero left side
    case AO_OR: return b;       // only reached with a zero left side
    case AO_SET: return b;
    }
    release_all();
    fatal_error(MSG_INTERNAL);
}

static int32_t assign(ArithNode *n)
{
    ArithNode *target = n->a.left;
    if (arith_op(target) != AO_NAME)
        arith_error(MSG_ASSIGN_ONLY);
    int op = arith_op(n);
    int32_t value;
    if (op == AO_SET) {
        value = arith_eval(n->right);
    } else {
        int32_t old = read_name(target);
        int32_t right = (op == AO_AND && !old) || (op == AO_OR && old) ? old
                                                                        : arith_eval(n->right);
        value = (op == AO_AND || op == AO_OR) ? (op == AO_AND ? (old ? right : old)
                                                              : (old ? old : right))
                                              : binary(op, old, right);
    }
    var_set_number(target->a.variable, element_index(target), value);
    return value;
}

static int32_t conditional(ArithNode *n)
{
    ArithNode *branches = n->right;
    if (arith_op(branches) != AO_ELSE)
        arith_error(MSG_UNMATCHED_COND);
    return arith_eval(arith_eval(n->a.left) ? branches->a.left : branches->right);
}

int32_t arith_eval(ArithNode *n)
{
    int op = arith_op(n);
    switch (op) {
    case AO_NUMBER: return n->a.number;
    case AO_NAME: return read_name(n);
    case AO_PRE_INC: case AO_PRE_DEC: case AO_POST_INC: case AO_POST_DEC: return step(n);
    case AO_COND: return conditional(n);
    case AO_ELSE: arith_error(MSG_UNMATCHED_COND);
    }
    if (n->kind & AK_ASSIGN)
        return assign(n);
    if (n->kind & AK_PREFIX)
        return unary(op, arith_eval(n->a.left));
    if (!(n->kind & AK_BINARY)) {
        release_all();
        fatal_error(MSG_INTERNAL);
    }
    int32_t left = arith_eval(n->a.left);
    if (op == AO_AND && !left)
        return 0;
    if (op == AO_OR && left)
        return left;
    return binary(op, left, arith_eval(n->right));
}

int32_t arith_evaluate(const char *text)
{
    ArithState state;
    state.position = nullptr;
    state.nodes = nullptr;
    state.local_used = 0;
    size_t n = strlen(text);
    if (n < sizeof state.local_text)
        state.text = (char *)memcpy(state.local_text, text, n + 1);
    else
        state.text = save_string(text);
    state.outer = arith_current;
    state.parsing = 1;
    arith_current = &state;
    ArithNode *tree = arith_parse(&state);
    state.parsing = 0;
    int32_t value = arith_eval(tree);
    arith_current = state.outer;
    free_nodes(&state);
    return value;
}

int32_t parse_decimal(const char *text)
{
    const char *p = text;
    int negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    if (!*p)
        return -1;
    int64_t n = 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        if (n > INT32_MAX)
            return -1;
    }
    return (int32_t)(negative ? -n : n);
}

int let_builtin(int argc, char **argv)
{
    if (argc < 2 || strcmp(argv[1], "-?") == 0) {
        shell_error("1353##Usage: %s", message_text("1387##let expression ..."));
        return 2;
    }
    int32_t value = 0;
    for (int i = 1; i < argc; i++)
        value = arith_evaluate(argv[i]);
    return value == 0;
}
