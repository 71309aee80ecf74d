// The parser: recursive descent over the lexer's tokens, one function per
// precedence level, building the program tree.  Only the first error is
// reported, and it ends the program.
#include "awk.h"
#include <string.h>

Program program;

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int NESTING_LIMIT = 500;

struct Parser {
    LexToken tok;
    LexToken prev;
    LexToken peeked;
    bool have_peek;
    int nesting;
    int group_depth;       // (), [] and argument lists around the current token
    int print_depth;       // group depth of the print statement being read, or -1
    bool print_group_ok;   // a parenthesised list may be the print list
} ps;

[[noreturn]] void syntax_error()
{
    int t = ps.tok.token, p = ps.prev.token;
    if (t == T_BUILTIN || t == T_GETLINE || p == T_BUILTIN || p == T_GETLINE)
        awkerror(ERR_PLAIN, "23##attempt to redefine builtin function");
    awkerror(ERR_PLAIN, "Syntax error");
}

void advance()
{
    ps.prev = ps.tok;
    if (ps.have_peek) {
        ps.tok = ps.peeked;
        ps.have_peek = false;
    } else {
        ps.tok = gettoken();
    }
}

int peek()
{
    if (!ps.have_peek) {
        ps.peeked = gettoken();
        ps.have_peek = true;
    }
    return ps.peeked.token;
}

void expect(int token)
{
    if (ps.tok.token != token)
        syntax_error();
    advance();
}

// A ')' that closes an operand: the lexer must know before it reads on.
void close_operand(int token)
{
    if (ps.tok.token != token || ps.have_peek)
        syntax_error();
    lexer_set_operand();
    advance();
}

struct Nest {
    Nest()
    {
        if (++ps.nesting > NESTING_LIMIT)
            awkerror(ERR_PLAIN, "Parser stack overflow");
    }
    ~Nest() { ps.nesting--; }
};

TreeNode *list_node(TreeNode *item, TreeNode *rest)
{
    TreeNode *t = new_tree(N_LIST, item, rest);
    return t;
}

// Appends to a right-linked list kept with its last cell.
struct ListBuilder {
    TreeNode *head = nullptr;
    TreeNode *last = nullptr;
    void add(TreeNode *item)
    {
        TreeNode *cell = list_node(item, nullptr);
        if (last)
            last->right = cell;
        else
            head = cell;
        last = cell;
        if (item && item->impure)
            for (TreeNode *c = head; c; c = c->right)
                c->impure = 1;
    }
};

TreeNode *operand_check(TreeNode *n)
{
    if (n && n->kind == N_GROUP)
        syntax_error();
    return n;
}

TreeNode *binary(uint16_t kind, TreeNode *l, TreeNode *r)
{
    return new_tree(kind, operand_check(l), operand_check(r));
}

void set_extra(TreeNode *t, TreeNode *extra)
{
    t->extra = extra;
    if (extra && extra->impure)
        t->impure = 1;
}

bool is_lvalue(const TreeNode *n)
{
    return n && (n->kind == T_VARIABLE || n->kind == N_ELEMENT || n->kind == N_FIELD);
}

bool is_name(int token)
{
    return token == T_VARIABLE;
}

TreeNode *parse_expr();
TreeNode *parse_concat();
TreeNode *parse_postfix();
TreeNode *parse_primary();
TreeNode *parse_statement();
TreeNode *parse_block();

TreeNode *parse_expr_list()
{
    ListBuilder list;
    list.add(parse_expr());
    while (ps.tok.token == ',') {
        advance();
        list.add(parse_expr());
    }
    return list.head;
}

TreeNode *name_leaf()
{
    if (!is_name(ps.tok.token))
        syntax_error();
    TreeNode *t = new_leaf(T_VARIABLE, ps.tok.sym);
    advance();
    return t;
}

TreeNode *parse_subscripts(TreeNode *array)
{
    ps.group_depth++;
    advance();
    TreeNode *subs = parse_expr_list();
    ps.group_depth--;
    expect(']');
    TreeNode *t = new_tree(N_ELEMENT, array, subs);
    return t;
}

TreeNode *parse_args(TreeNode *call)
{
    expect('(');
    ps.group_depth++;
    TreeNode *args = nullptr;
    if (ps.tok.token != ')')
        args = parse_expr_list();
    ps.group_depth--;
    close_operand(')');
    call->left = args;
    if (args && args->impure)
        call->impure = 1;
    return call;
}

// The target of getline: a variable, an element or a field.
TreeNode *parse_getline_target()
{
    if (is_name(ps.tok.token)) {
        TreeNode *v = name_leaf();
        return ps.tok.token == '[' ? parse_subscripts(v) : v;
    }
    if (ps.tok.token == '$') {
        advance();
        return new_tree(N_FIELD, parse_primary(), nullptr);
    }
    return nullptr;
}

TreeNode *parse_simple_getline()
{
    advance();
    TreeNode *g = new_tree(T_GETLINE, parse_getline_target(), nullptr);
    if (ps.tok.token == '<') {
        advance();
        TreeNode *file = parse_postfix();
        g->right = new_tree(N_IN_FILE, operand_check(file), nullptr);
    }
    g->impure = 1;
    return g;
}

TreeNode *parse_group()
{
    bool list_ok = ps.print_group_ok;
    ps.print_group_ok = false;
    ps.group_depth++;
    advance();
    TreeNode *first = parse_expr();
    if (ps.tok.token != ',') {
        ps.group_depth--;
        close_operand(')');
        return first;
    }
    ListBuilder list;
    list.add(first);
    while (ps.tok.token == ',') {
        advance();
        list.add(parse_expr());
    }
    ps.group_depth--;
    close_operand(')');
    if (ps.tok.token != T_IN && !list_ok)
        syntax_error();
    TreeNode *g = new_tree(N_GROUP, list.head, nullptr);
    return g;
}

TreeNode *parse_primary()
{
    Nest nest;
    LexToken t = ps.tok;
    switch (t.token) {
    case T_NUMBER:
    case T_STRING:
        advance();
        return new_leaf(T_CONSTANT, t.sym);
    case '/': {
        LexToken re = lexer_read_regex();
        TreeNode *n = new_leaf(T_REGEX, re.sym);
        n->regex = re.regex;
        advance();
        return n;
    }
    case '(':
        return parse_group();
    case '$': {
        advance();
        TreeNode *operand;
        if (ps.tok.token == T_INCR || ps.tok.token == T_DECR) {
            uint16_t kind = ps.tok.token == T_INCR ? N_PRE_INCR : N_PRE_DECR;
            advance();
            TreeNode *target = parse_primary();
            if (!is_lvalue(target))
                syntax_error();
            operand = new_tree(kind, target, nullptr);
        } else if (ps.tok.token == '-') {
            advance();
            operand = binary(N_NEGATE, parse_primary(), nullptr);
        } else {
            operand = parse_primary();
        }
        return new_tree(N_FIELD, operand_check(operand), nullptr);
    }
    case T_VARIABLE: {
        TreeNode *v = name_leaf();
        return ps.tok.token == '[' ? parse_subscripts(v) : v;
    }
    case T_FUNC_NAME: {
        advance();
        TreeNode *call = new_leaf(N_CALL, t.sym);
        return parse_args(call);
    }
    case T_BUILTIN: {
        advance();
        TreeNode *call = new_leaf(N_BUILTIN_CALL, t.sym);
        if (ps.tok.token == '(')
            parse_args(call);
        return call;
    }
    case T_GETLINE:
        return parse_simple_getline();
    case '-': case '!': case '+': {
        // A unary operator where a primary is wanted (after '$' or '^').
        advance();
        TreeNode *o = parse_primary();
        if (t.token == '+')
            return o;
        return binary(t.token == '-' ? N_NEGATE : N_NOT, o, nullptr);
    }
    default:
        syntax_error();
    }
}

TreeNode *parse_postfix()
{
    if (ps.tok.token == T_INCR || ps.tok.token == T_DECR) {
        uint16_t kind = ps.tok.token == T_INCR ? N_PRE_INCR : N_PRE_DECR;
        advance();
        TreeNode *target = parse_primary();
        if (!is_lvalue(target))
            syntax_error();
        return new_tree(kind, target, nullptr);
    }
    TreeNode *p = parse_primary();
    if (is_lvalue(p) && (ps.tok.token == T_INCR || ps.tok.token == T_DECR)) {
        uint16_t kind = ps.tok.token == T_INCR ? N_POST_INCR : N_POST_DECR;
        advance();
        return new_tree(kind, p, nullptr);
    }
    return p;
}

TreeNode *parse_unary();

// The exponent of '^': a unary sign or '!' binds to what follows it.
TreeNode *parse_power_operand();

TreeNode *parse_power()
{
    TreeNode *base = parse_postfix();
    if (ps.tok.token != T_POWER)
        return base;
    advance();
    return binary(T_POWER, base, parse_power_operand());
}

TreeNode *parse_power_operand()
{
    Nest nest;
    int t = ps.tok.token;
    if (t == '-' || t == '!' || t == '+') {
        advance();
        TreeNode *o = parse_power_operand();
        if (t == '+')
            return o;
        return binary(t == '-' ? N_NEGATE : N_NOT, o, nullptr);
    }
    return parse_power();
}

TreeNode *parse_unary()
{
    Nest nest;
    int t = ps.tok.token;
    if (t == '!' || t == '-' || t == '+') {
        advance();
        TreeNode *o = parse_unary();
        if (t == '+')
            return operand_check(o);
        return binary(t == '-' ? N_NEGATE : N_NOT, o, nullptr);
    }
    return parse_power();
}

TreeNode *parse_mul()
{
    TreeNode *left = parse_unary();
    for (;;) {
        int t = ps.tok.token;
        uint16_t kind = t == '*' ? N_MUL : t == '/' ? N_DIV : t == '%' ? N_MOD : 0;
        if (!kind)
            return left;
        advance();
        left = binary(kind, left, parse_unary());
    }
}

TreeNode *parse_additive()
{
    TreeNode *left = parse_mul();
    while (ps.tok.token == '+' || ps.tok.token == '-') {
        uint16_t kind = ps.tok.token == '+' ? N_ADD : N_SUB;
        advance();
        left = binary(kind, left, parse_mul());
    }
    return left;
}

TreeNode *parse_concat()
{
    TreeNode *left = parse_additive();
    while (ps.tok.token == T_CONCAT) {
        advance();
        left = binary(T_CONCAT, left, parse_additive());
    }
    return left;
}

bool in_print_list()
{
    return ps.print_depth == ps.group_depth;
}

TreeNode *parse_pipe_getline()
{
    TreeNode *left = parse_concat();
    while (ps.tok.token == '|' && !in_print_list() && peek() == T_GETLINE) {
        advance();
        advance();
        TreeNode *g = new_tree(T_GETLINE, parse_getline_target(), nullptr);
        g->right = new_tree(N_IN_PIPE, operand_check(left), nullptr);
        g->impure = 1;
        left = g;
    }
    return left;
}

uint16_t comparison_kind(int t)
{
    switch (t) {
    case '<': return N_LT;
    case T_LE: return T_LE;
    case T_NE: return T_NE;
    case T_EQ: return T_EQ;
    case T_GE: return T_GE;
    case '>': return in_print_list() ? 0 : N_GT;
    default: return 0;
    }
}

TreeNode *parse_comparison()
{
    TreeNode *left = parse_pipe_getline();
    while (uint16_t kind = comparison_kind(ps.tok.token)) {
        advance();
        left = binary(kind, left, parse_pipe_getline());
    }
    return left;
}

TreeNode *parse_match()
{
    TreeNode *left = parse_comparison();
    while (ps.tok.token == T_MATCH || ps.tok.token == T_NOMATCH) {
        uint16_t kind = (uint16_t)ps.tok.token;
        advance();
        left = binary(kind, left, parse_comparison());
    }
    return left;
}

TreeNode *parse_in()
{
    TreeNode *left = parse_match();
    while (ps.tok.token == T_IN) {
        advance();
        TreeNode *subs = left->kind == N_GROUP ? left->left : list_node(left, nullptr);
        left = new_tree(T_IN, subs, name_leaf());
    }
    return left;
}

TreeNode *parse_and()
{
    TreeNode *left = parse_in();
    while (ps.tok.token == T_AND) {
        advance();
        left = binary(T_AND, left, parse_in());
    }
    return left;
}

TreeNode *parse_or()
{
    TreeNode *left = parse_and();
    while (ps.tok.token == T_OR) {
        advance();
        left = binary(T_OR, left, parse_and());
    }
    return left;
}

TreeNode *parse_ternary()
{
    TreeNode *cond = parse_or();
    if (ps.tok.token != '?')
        return cond;
    advance();
    TreeNode *then = parse_expr();
    expect(':');
    TreeNode *otherwise = parse_expr();
    TreeNode *t = binary(N_COND, cond, then);
    set_extra(t, operand_check(otherwise));
    return t;
}

uint16_t assignment_kind(int t)
{
    switch (t) {
    case '=': return N_ASSIGN;
    case T_ADD_ASSIGN: case T_SUB_ASSIGN: case T_MUL_ASSIGN: case T_DIV_ASSIGN:
    case T_MOD_ASSIGN: case T_POW_ASSIGN:
        return (uint16_t)t;
    default:
        return 0;
    }
}

TreeNode *parse_expr()
{
    Nest nest;
    TreeNode *left = parse_ternary();
    uint16_t kind = assignment_kind(ps.tok.token);
    if (!kind)
        return left;
    if (!is_lvalue(left))
        syntax_error();
    advance();
    return binary(kind, left, parse_expr());
}

TreeNode *parse_print()
{
    uint16_t kind = (uint16_t)ps.tok.token;
    advance();
    int saved_depth = ps.print_depth;
    ps.print_depth = ps.group_depth;
    TreeNode *items = nullptr;
    int t = ps.tok.token;
    if (t != ';' && t != '>' && t != T_APPEND && t != '|') {
        ps.print_group_ok = true;
        TreeNode *first = parse_expr();
        ps.print_group_ok = false;
        if (first->kind == N_GROUP) {
            items = first->left;
        } else {
            ListBuilder list;
            list.add(first);
            while (ps.tok.token == ',') {
                advance();
                list.add(parse_expr());
            }
            items = list.head;
        }
    }
    TreeNode *redirect = nullptr;
    t = ps.tok.token;
    if (t == '>' || t == T_APPEND || t == '|') {
        advance();
        ps.print_depth = -1;
        uint16_t rk = t == '>' ? N_OUT_FILE : t == T_APPEND ? N_APPEND_FILE : N_OUT_PIPE;
        redirect = new_tree(rk, operand_check(parse_concat()), nullptr);
    }
    ps.print_depth = saved_depth;
    if (kind == T_PRINTF && !items)
        syntax_error();
    TreeNode *p = new_tree(kind, items, redirect);
    p->impure = 1;
    return p;
}

TreeNode *parse_optional_expr()
{
    return ps.tok.token == ';' ? nullptr : parse_expr();
}

TreeNode *parse_simple_statement()
{
    LexToken t = ps.tok;
    switch (t.token) {
    case T_PRINT:
    case T_PRINTF:
        return parse_print();
    case T_NEXT:
    case T_BREAK:
    case T_CONTINUE:
        advance();
        return new_tree((uint16_t)t.token, nullptr, nullptr);
    case T_EXIT:
    case T_RETURN: {
        advance();
        return new_tree((uint16_t)t.token, parse_optional_expr(), nullptr);
    }
    case T_DELETE: {
        advance();
        TreeNode *array = name_leaf();
        if (ps.tok.token == '[')
            return new_tree(T_DELETE, parse_subscripts(array), nullptr);
        return new_tree(N_DELETE_ALL, array, nullptr);
    }
    default:
        return parse_expr();
    }
}

// The body of a loop or an if: a statement, or ';' alone for none.
TreeNode *parse_body()
{
    if (ps.tok.token == ';') {
        advance();
        return nullptr;
    }
    return parse_statement();
}

TreeNode *parse_condition()
{
    expect('(');
    TreeNode *c = parse_expr();
    expect(')');
    return c;
}

TreeNode *parse_for()
{
    advance();
    expect('(');
    if (is_name(ps.tok.token) && peek() == T_IN) {
        TreeNode *var = name_leaf();
        advance();
        TreeNode *array = name_leaf();
        expect(')');
        TreeNode *body = parse_body();
        // for (k in a) delete a[k]: the whole array at once.
        if (body && body->kind == T_DELETE && body->left->left->sym == array->sym
            && body->left->right->right == nullptr && body->left->right->left->kind == T_VARIABLE
            && body->left->right->left->sym == var->sym)
            return new_tree(N_DELETE_ALL, array, nullptr);
        TreeNode *f = new_tree(N_FOR_IN, var, body);
        set_extra(f, array);
        return f;
    }
    TreeNode *init = ps.tok.token == ';' ? nullptr : parse_simple_statement();
    expect(';');
    TreeNode *cond = ps.tok.token == ';' ? nullptr : parse_expr();
    expect(';');
    TreeNode *step = ps.tok.token == ')' ? nullptr : parse_simple_statement();
    expect(')');
    TreeNode *f = new_tree(T_FOR, cond, parse_body());
    set_extra(f, new_tree(N_LIST, init, step));
    return f;
}

TreeNode *parse_statement()
{
    Nest nest;
    unsigned line = source_line;
    TreeNode *s;
    switch (ps.tok.token) {
    case '{':
        return parse_block();
    case T_IF: {
        advance();
        TreeNode *cond = parse_condition();
        TreeNode *then = parse_body();
        if (ps.tok.token == ';' && peek() == T_ELSE)
            advance();
        TreeNode *otherwise = nullptr;
        if (ps.tok.token == T_ELSE) {
            advance();
            otherwise = parse_body();
        }
        s = new_tree(T_IF, cond, then);
        set_extra(s, otherwise);
        break;
    }
    case T_WHILE: {
        advance();
        TreeNode *cond = parse_condition();
        s = new_tree(T_WHILE, cond, parse_body());
        break;
    }
    case T_DO: {
        advance();
        TreeNode *body = parse_body();
        expect(T_WHILE);
        TreeNode *cond = parse_condition();
        if (ps.tok.token == ';')
            advance();
        s = new_tree(N_DO_WHILE, cond, body);
        break;
    }
    case T_FOR:
        s = parse_for();
        break;
    default:
        s = parse_simple_statement();
        expect(';');
        break;
    }
    s->line = (uint16_t)line;
    return s;
}

TreeNode *parse_block()
{
    expect('{');
    ListBuilder list;
    while (ps.tok.token != '}') {
        if (ps.tok.token == T_EOF)
            syntax_error();
        if (ps.tok.token == ';') {
            advance();
            continue;
        }
        list.add(parse_statement());
    }
    advance();
    return new_tree(N_BLOCK, list.head, nullptr);
}

void parse_function()
{
    advance();
    ValueNode *f = ps.tok.sym;
    if ((ps.tok.token != T_VARIABLE && ps.tok.token != T_FUNC_NAME) || !f)
        syntax_error();
    if (f->kind == T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3939##function \"%s\" redefined", f->name);
    if (!is_fresh(f))
        syntax_error();
    f->kind = T_FUNCTION_DEF;
    FunctionDef *def = (FunctionDef *)program_alloc(sizeof(FunctionDef));
    f->function = def;
    advance();
    if (ps.tok.token != '(')
        syntax_error();
    lexer_param_list(1);
    advance();
    ListBuilder params;
    while (ps.tok.token == T_VARIABLE && ps.tok.sym->kind == T_PARAM) {
        params.add(new_leaf(T_PARAM, ps.tok.sym));
        def->param_count++;
        advance();
        if (ps.tok.token != ',')
            break;
        advance();
    }
    lexer_param_list(0);
    def->params = params.head;
    if (ps.tok.token != ')')
        syntax_error();
    advance();
    def->body = parse_block();
    for (TreeNode *p = params.head; p; p = p->right)
        remove_symbol(p->left->sym);
}

TreeNode *parse_rule()
{
    TreeNode *rule = new_tree(N_RULE, nullptr, nullptr);
    int t = ps.tok.token;
    if (t == T_BEGIN || t == T_END) {
        advance();
        if (ps.tok.token != '{')
            syntax_error();
        lexer_in_begin = t == T_BEGIN;
        lexer_called_function = 0;
        rule->left = new_leaf((uint16_t)t, nullptr);
        rule->right = parse_block();
        lexer_in_begin = 0;
        if (t == T_END)
            program.main_rules++;
        return rule;
    }
    program.main_rules++;
    if (t != '{') {
        rule->left = operand_check(parse_expr());
        if (ps.tok.token == ',') {
            advance();
            set_extra(rule, operand_check(parse_expr()));
        }
    }
    if (ps.tok.token == '{')
        rule->right = parse_block();
    return rule;
}

} // namespace

int parseprogram()
{
    memset(&ps, 0, sizeof ps);
    ps.print_depth = -1;
    program.rules = nullptr;
    program.main_rules = 0;
    ListBuilder rules;
    advance();
    for (;;) {
        while (ps.tok.token == ';')
            advance();
        if (ps.tok.token == T_EOF)
            break;
        if (ps.tok.token == T_FUNCTION)
            parse_function();
        else
            rules.add(parse_rule());
        if (ps.tok.token != ';' && ps.tok.token != T_EOF)
            syntax_error();
    }
    program.rules = rules.head;
    return 0;
}
