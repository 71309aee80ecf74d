// Expressions: exprreduce turns any expression node into a value.
// Integer arithmetic is 32-bit and moves to doubles when it overflows.
#include "awk.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

[[noreturn]] void divide_by_zero()
{
    awkerror(ERR_PLAIN, "54##division (/ or %%) by zero");
}

Value arith(uint16_t op, const Value &a, const Value &b)
{
    if (!value_is_real(a) && !value_is_real(b)) {
        int32_t x = value_int(a), y = value_int(b), r;
        switch (op) {
        case N_ADD:
            if (!__builtin_add_overflow(x, y, &r))
                return int_value(r);
            return real_value((double)x + y);
        case N_SUB:
            if (!__builtin_sub_overflow(x, y, &r))
                return int_value(r);
            return real_value((double)x - y);
        case N_MUL:
            if (!__builtin_mul_overflow(x, y, &r))
                return int_value(r);
            return real_value((double)x * y);
        case N_DIV:
            if (!y)
                divide_by_zero();
            return real_value((double)x / y);
        case N_MOD:
            if (!y)
                divide_by_zero();
            // INT_MIN % -1 overflows in the processor's division.
            return int_value(y == -1 ? 0 : x % y);
        }
    }
    double x = value_real(a), y = value_real(b);
    switch (op) {
    case N_ADD: return real_value(x + y);
    case N_SUB: return real_value(x - y);
    case N_MUL: return real_value(x * y);
    case N_DIV:
        if (y == 0.0)
            divide_by_zero();
        return real_value(x / y);
    case N_MOD:
        if (y == 0.0)
            divide_by_zero();
        return real_value(fmod(x, y));
    case T_POWER:
        return real_value(pow(x, y));
    }
    awkerror(ERR_PLAIN, "64##panic: exprreduce(%d)", (int)op);
}

uint16_t compound_op(uint16_t kind)
{
    switch (kind) {
    case T_ADD_ASSIGN: case N_PRE_INCR: case N_POST_INCR: return N_ADD;
    case T_SUB_ASSIGN: case N_PRE_DECR: case N_POST_DECR: return N_SUB;
    case T_MUL_ASSIGN: return N_MUL;
    case T_DIV_ASSIGN: return N_DIV;
    case T_MOD_ASSIGN: return N_MOD;
    default: return T_POWER;
    }
}

int compare(const Value &a, const Value &b)
{
    if (!(a.flags & VF_NUMERIC) || !(b.flags & VF_NUMERIC)) {
        int32_t la, lb;
        const char *ta = value_text(a, &la);
        const char *tb = value_text(b, &lb);
        return strcmp(ta, tb);
    }
    if ((a.flags & (VF_REAL | VF_NUM_REAL)) || (b.flags & (VF_REAL | VF_NUM_REAL))) {
        double x = value_real(a), y = value_real(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    int32_t x = value_int(a), y = value_int(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool compare_holds(uint16_t kind, int c)
{
    switch (kind) {
    case N_LT: return c < 0;
    case T_LE: return c <= 0;
    case T_NE: return c != 0;
    case T_EQ: return c == 0;
    case T_GE: return c >= 0;
    default: return c > 0;
    }
}

// The text of a subscript list, joined by SUBSEP.
const char *subscript_text(TreeNode *list, int32_t *len)
{
    if (!list->right) {
        Value v = exprreduce(list->left);
        return value_text(v, len);
    }
    int32_t seplen;
    const char *sep = value_text(var_SUBSEP->value, &seplen);
    size_t total = 0, count = 0;
    for (TreeNode *c = list; c; c = c->right)
        count++;
    const char **texts = (const char **)temp_alloc(count * sizeof *texts);
    int32_t *lens = (int32_t *)temp_alloc(count * sizeof *lens);
    size_t i = 0;
    for (TreeNode *c = list; c; c = c->right, i++) {
        Value v = exprreduce(c->left);
        if (c->right && c->right->impure)
            v = stable(v);
        texts[i] = value_text(v, &lens[i]);
        total += (size_t)lens[i] + (c->right ? (size_t)seplen : 0);
    }
    char *out = temp_alloc(total + 1), *p = out;
    for (i = 0; i < count; i++) {
        memcpy(p, texts[i], (size_t)lens[i]);
        p += lens[i];
        if (i + 1 < count) {
            memcpy(p, sep, (size_t)seplen);
            p += seplen;
        }
    }
    *p = 0;
    *len = (int32_t)total;
    return out;
}

// The one variable that no name reaches: what SYMTAB gives for a name
// that cannot be created.  Emptied at each use.
ValueNode *unlisted_node()
{
    static ValueNode node;
    assign(&node, empty_value());
    node.kind = T_VARIABLE;
    return &node;
}

ValueNode *element_node(TreeNode *n, int create)
{
    ValueNode *sym = resolve_name(n->left->sym);
    int32_t len;
    if (sym == var_SYMTAB) {
        if (n->right->right)
            awkerror(ERR_PLAIN, "63##SYMTAB must have exactly one index");
        const char *name = subscript_text(n->right, &len);
        ValueNode *v = findsymbol_n(name, (size_t)len, 1);
        if (v || !create)
            return v;
        // A missing name such as "a]x" would be made a variable that looks
        // like an element of a without being linked into it (for-in misses
        // it, delete corrupts the array): it gets a node outside the table.
        if (!is_identifier(name, (size_t)len))
            return unlisted_node();
        return findsymbol_n(name, (size_t)len, 0);
    }
    ValueNode *array = as_array(n->left->sym);
    const char *sub = subscript_text(n->right, &len);
    return element(array, sub, (size_t)len, create);
}

ValueNode *scalar(ValueNode *sym)
{
    ValueNode *v = resolve_name(sym);
    if (v->kind == T_ARRAY)
        awkerror(ERR_PLAIN, "3930##array \"%s\" cannot be used as a scalar", sym->name);
    if (v->kind == T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3931##variable \"%s\" cannot be used as a function", sym->name);
    return v;
}




Value assignment(TreeNode *n)
{
    Value rhs = exprreduce(n->right);
    if (n->left->impure || n->left->kind == N_FIELD)
        rhs = stable(rhs);
    LRef target = lref(n->left);
    if (n->kind == N_ASSIGN)
        return lref_put(target, rhs);
    return lref_put(target, arith(compound_op(n->kind), lref_get(target), rhs));
}

// x++ gives x's value before as a number of its own type.
Value increment(TreeNode *n)
{
    LRef target = lref(n->left);
    Value old = lref_get(target);
    Value number = value_is_real(old) ? real_value(value_real(old)) : int_value(value_int(old));
    Value now = lref_put(target, arith(compound_op(n->kind), number, int_value(1)));
    return n->kind == N_POST_INCR || n->kind == N_POST_DECR ? number : now;
}

Value concatenation(TreeNode *n)
{
    size_t count = 1;
    for (TreeNode *c = n; c->kind == T_CONCAT; c = c->left)
        count++;
    TreeNode **parts = (TreeNode **)temp_alloc(count * sizeof *parts);
    size_t i = count;
    TreeNode *c = n;
    for (; c->kind == T_CONCAT; c = c->left)
        parts[--i] = c->right;
    parts[0] = c;
    const char **texts = (const char **)temp_alloc(count * sizeof *texts);
    int32_t *lens = (int32_t *)temp_alloc(count * sizeof *lens);
    size_t total = 0;
    bool later_impure = n->impure;
    for (i = 0; i < count; i++) {
        Value v = exprreduce(parts[i]);
        if (later_impure)
            v = stable(v);
        texts[i] = value_text(v, &lens[i]);
        total += (size_t)lens[i];
    }
    char *out = temp_alloc(total + 1), *p = out;
    for (i = 0; i < count; i++) {
        memcpy(p, texts[i], (size_t)lens[i]);
        p += lens[i];
    }
    *p = 0;
    return string_value(out, (int32_t)total, 0);
}


bool matches(regex_t *re, const Value &subject)
{
    int32_t len;
    const char *text = value_text(subject, &len);
    return regexec(re, text, 0, nullptr, 0) == 0;
}


Value in_array(TreeNode *n)
{
    ValueNode *sym = resolve_name(n->right->sym);
    int32_t len;
    if (sym == var_SYMTAB) {
        const char *name = subscript_text(n->left, &len);
        return int_value(findsymbol_n(name, (size_t)len, 1) != nullptr);
    }
    if (is_fresh(sym) && !(sym->flags & VF_ARRAY_REF))
        return int_value(0);
    ValueNode *array = as_array(n->right->sym);
    const char *sub = subscript_text(n->left, &len);
    return int_value(element(array, sub, (size_t)len, 0) != nullptr);
}

} // namespace

regex_t *dynamic_regex(const Value &v)
{
    // The last few texts compiled at run time stay compiled.
    constexpr int CACHE = 8;
    static struct {
        char *text;
        regex_t re;
    } cache[CACHE];
    static int next_slot;
    int32_t len;
    const char *text = value_text(v, &len);
    for (int i = 0; i < CACHE; i++)
        if (cache[i].text && strcmp(cache[i].text, text) == 0)
            return &cache[i].re;
    regex_t re;
    int rc = regcomp(&re, text, REG_EXTENDED);
    if (rc) {
        char message[256];
        regerror(rc, &re, message, sizeof message);
        awkerror(ERR_PLAIN, "/%s/: %s", text, message);
    }
    int slot = next_slot;
    next_slot = (next_slot + 1) % CACHE;
    if (cache[slot].text) {
        regfree(&cache[slot].re);
        free(cache[slot].text);
    }
    cache[slot].text = awk_strndup(text, (size_t)len);
    cache[slot].re = re;
    return &cache[slot].re;
}

regex_t *regex_of(TreeNode *n)
{
    if (n->kind == T_REGEX)
        return n->regex;
    return dynamic_regex(exprreduce(n));
}

Value lref_put(const LRef &r, const Value &v)
{
    if (!r.node) {
        setfield(r.field, v);
        return field_value(r.field);
    }
    assign(r.node, v);
    return r.node->value;
}

Value lref_get(const LRef &r)
{
    if (!r.node)
        return field_value(r.field);
    if (r.node == var_NF)
        split_if_needed();
    return r.node->value;
}

LRef lref(TreeNode *n)
{
    if (n->kind == N_FIELD) {
        Value index = exprreduce(n->left);
        return LRef{ nullptr, value_int(index) };
    }
    return LRef{ resolve_lvalue(n), 0 };
}

ValueNode *resolve_lvalue(TreeNode *n)
{
    if (n->kind == N_ELEMENT)
        return element_node(n, 1);
    ValueNode *v = resolve_name(n->sym);
    if (v->kind == T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3933##cannot assign to function \"%s\"", n->sym->name);
    if (v->kind == T_ARRAY)
        awkerror(ERR_PLAIN, "3930##array \"%s\" cannot be used as a scalar", n->sym->name);
    if (v->kind != T_VARIABLE)
        awkerror(ERR_PLAIN, "58##lvalue required in assignment");
    return v;
}

Value exprreduce(TreeNode *n)
{
    // A next done inside a function is on its way out: what the rest of
    // the calling statement reads is empty.
    if (next_pending)
        return empty_value();
    switch (n->kind) {
    case T_CONSTANT:
        return n->sym->value;
    case T_VARIABLE: case T_PARAM: {
        ValueNode *v = scalar(n->sym);
        if (v == var_NF)
            split_if_needed();
        return v->value;
    }
    case T_REGEX:
        return int_value(matches(n->regex, field_value(0)));
    case N_FIELD:
        return field_value(value_int(exprreduce(n->left)));
    case N_ELEMENT:
        return element_node(n, 1)->value;
    case T_IN:
        return in_array(n);
    case T_CONCAT:
        return concatenation(n);
    case N_NOT:
        return int_value(!value_true(exprreduce(n->left)));
    case T_AND:
        return int_value(value_true(exprreduce(n->left)) && value_true(exprreduce(n->right)));
    case T_OR:
        return int_value(value_true(exprreduce(n->left)) || value_true(exprreduce(n->right)));
    case N_COND:
        return value_true(exprreduce(n->left)) ? exprreduce(n->right) : exprreduce(n->extra);
    case N_LT: case T_LE: case T_NE: case T_EQ: case T_GE: case N_GT: {
        Value a = exprreduce(n->left);
        if (n->right->impure)
            a = stable(a);
        Value b = exprreduce(n->right);
        return int_value(compare_holds(n->kind, compare(a, b)));
    }
    case N_ADD: case N_SUB: case N_MUL: case N_DIV: case N_MOD: case T_POWER: {
        Value a = exprreduce(n->left);
        if (n->right->impure)
            a = stable(a);
        return arith(n->kind, a, exprreduce(n->right));
    }
    case N_NEGATE:
        return arith(N_SUB, int_value(0), exprreduce(n->left));
    case N_PRE_INCR: case N_PRE_DECR: case N_POST_INCR: case N_POST_DECR:
        return increment(n);
    case N_ASSIGN: case T_ADD_ASSIGN: case T_SUB_ASSIGN: case T_MUL_ASSIGN: case T_DIV_ASSIGN:
    case T_MOD_ASSIGN: case T_POW_ASSIGN:
        return assignment(n);
    case T_MATCH: case T_NOMATCH: {
        Value subject = exprreduce(n->left);
        if (n->right->impure)
            subject = stable(subject);
        bool m = matches(regex_of(n->right), subject);
        return int_value(n->kind == T_MATCH ? m : !m);
    }
    case N_CALL:
        return callfunction(n);
    case N_BUILTIN_CALL:
        return n->sym->builtin(n->left, n->sym);
    case T_GETLINE:
        return getline_value(n);
    default:
        awkerror(ERR_PLAIN, "64##panic: exprreduce(%d)", (int)n->kind);
    }
}
