// Statements, rules and user-function calls.  Control transfers travel as
// the token of the statement that caused them (break, continue, next,
// return), returned up the recursion.
#include "awk.h"
#include <stdlib.h>
#include <string.h>

int phase;
int next_pending;
int call_depth;
TreeNode *current_statement;
uintptr_t stack_floor;

// The value of the last return, owned until the call hands it over.
static ValueNode return_holder;

static int execute(TreeNode *s);

static int run(TreeNode *s)
{
    return s ? execute(s) : 0;
}

int runstatements(TreeNode *list)
{
    TempMark mark = temp_mark();
    for (TreeNode *c = list; c; c = c->right) {
        temp_release(mark);
        int r = execute(c->left);
        if (!r && next_pending)
            r = T_NEXT;
        if (r) {
            temp_release(mark);
            return r;
        }
    }
    temp_release(mark);
    return 0;
}

static bool condition(TreeNode *c)
{
    return !c || value_true(exprreduce(c));
}

// What a loop does after its body: 0 goes on, -1 leaves the loop, any
// other value leaves it and the enclosing statements.
static int after_body(int r)
{
    if (r == 0 || r == T_CONTINUE)
        return next_pending ? T_NEXT : 0;
    return r == T_BREAK ? -1 : r;
}

static int loop_while(TreeNode *s, bool test_first)
{
    TempMark mark = temp_mark();
    for (bool first = true;; first = false) {
        temp_release(mark);
        if (test_first || !first) {
            if (!condition(s->left))
                break;
            if (next_pending)
                return T_NEXT;
        }
        int r = after_body(run(s->right));
        if (r < 0)
            break;
        if (r)
            return r;
    }
    temp_release(mark);
    return 0;
}

static int loop_for(TreeNode *s)
{
    TempMark mark = temp_mark();
    if (s->extra->left)
        exprreduce(s->extra->left);
    for (;;) {
        temp_release(mark);
        if (next_pending)
            return T_NEXT;
        if (!condition(s->left))
            break;
        int r = after_body(run(s->right));
        if (r < 0)
            break;
        if (r)
            return r;
        temp_release(mark);
        if (s->extra->right)
            exprreduce(s->extra->right);
    }
    temp_release(mark);
    return 0;
}

static bool holds_value(const ValueNode *n)
{
    return n->kind == T_VARIABLE && !((n->value.flags & VF_STR) && n->value.str.s == empty_string);
}

// One pass of the body with k set; true when the loop must stop, with
// *result what the enclosing statements get.
static bool for_in_step(TreeNode *s, const char *key, size_t len, int *result)
{
    ValueNode *k = resolve_lvalue(s->left);
    assign(k, string_value(key, (int32_t)len, 0));
    int r = after_body(run(s->right));
    *result = r < 0 ? 0 : r;
    return r != 0;
}

static int loop_for_in(TreeNode *s)
{
    ValueNode *sym = resolve_name(s->extra->sym);
    if (for_in_depth >= FOR_IN_LIMIT)
        awkerror(ERR_PLAIN, "55##too deeply nested for in loop (LIMIT: %d)", FOR_IN_LIMIT);
    ForInCursor *cursor = &for_in_cursors[for_in_depth++];
    TempMark mark = temp_mark();
    int result = 0;
    if (sym == var_SYMTAB) {
        for (cursor->bucket = 0; (uint32_t)cursor->bucket < symbol_chain_count; cursor->bucket++) {
            cursor->node = symbol_chains[cursor->bucket];
            while (ValueNode *n = cursor->node) {
                cursor->node = n->next;
                if (!holds_value(n))
                    continue;
                temp_release(mark);
                char *key = awk_strndup(n->name, n->name_len);
                bool stop = for_in_step(s, key, n->name_len, &result);
                free(key);
                if (stop)
                    goto done;
            }
        }
    } else {
        ValueNode *array = as_array(s->extra->sym);
        size_t skip = strlen(array->prefix);
        cursor->bucket = -1;
        cursor->node = array->link;
        while (ValueNode *e = cursor->node) {
            cursor->node = e->link;
            temp_release(mark);
            size_t len = e->name_len - skip;
            char *key = temp_alloc(len + 1);
            memcpy(key, e->name + skip, len + 1);
            if (for_in_step(s, key, len, &result))
                break;
        }
    }
done:
    temp_release(mark);
    for_in_depth--;
    return result;
}

static void delete_statement(TreeNode *s)
{
    TreeNode *el = s->left;
    ValueNode *sym = resolve_name(el->left->sym);
    if (sym == var_SYMTAB) {
        // Only elements leave the table: the tree still names variables.
        ValueNode *e = resolve_lvalue(el);
        if (e->flags & VF_ELEMENT)
            delete_element(e);
        return;
    }
    delete_element(resolve_lvalue(el));
}

static void delete_all(TreeNode *s)
{
    ValueNode *sym = resolve_name(s->left->sym);
    if (sym->kind == T_ARRAY) {
        delete_array(sym);
        return;
    }
    if (is_fresh(sym))
        return;
    awkerror(ERR_PLAIN, "60##may delete only array element or array");
}

static int execute(TreeNode *s)
{
    current_statement = s;
    switch (s->kind) {
    case N_BLOCK:
        return runstatements(s->left);
    case T_PRINT:
        print_statement(s);
        return 0;
    case T_PRINTF:
        printf_statement(s);
        return 0;
    case T_IF: {
        bool yes = condition(s->left);
        if (next_pending)
            return T_NEXT;
        return run(yes ? s->right : s->extra);
    }
    case T_WHILE:
        return loop_while(s, true);
    case N_DO_WHILE:
        return loop_while(s, false);
    case T_FOR:
        return loop_for(s);
    case N_FOR_IN:
        return loop_for_in(s);
    case T_NEXT:
        next_pending = 1;
        return T_NEXT;
    case T_BREAK:
    case T_CONTINUE:
        return s->kind;
    case T_EXIT:
        awk_exit(s->left ? value_int(exprreduce(s->left)) : 0);
    case T_RETURN: {
        if (!call_depth)
            awkerror(ERR_PLAIN, "59##return outside of a function");
        Value v = s->left ? exprreduce(s->left) : int_value(0);
        assign(&return_holder, v);
        return T_RETURN;
    }
    case T_DELETE:
        delete_statement(s);
        return 0;
    case N_DELETE_ALL:
        delete_all(s);
        return 0;
    default:
        exprreduce(s);
        return 0;
    }
}

static bool selects(TreeNode *pattern)
{
    return value_int(exprreduce(pattern)) != 0;
}

void runpatterns(TreeNode *rules)
{
    if (phase)
        set_record("", 0);
    TempMark mark = temp_mark();
    for (TreeNode *c = rules; c; c = c->right) {
        TreeNode *rule = c->left;
        TreeNode *pattern = rule->left;
        current_statement = rule;
        temp_release(mark);
        bool special = pattern && (pattern->kind == T_BEGIN || pattern->kind == T_END);
        if (phase) {
            if (!special || pattern->kind != phase)
                continue;
        } else if (special) {
            continue;
        } else if (rule->extra) {
            if (rule->flags & VF_RANGE_OPEN) {
                if (selects(rule->extra))
                    rule->flags &= ~VF_RANGE_OPEN;
            } else {
                if (!selects(pattern))
                    continue;
                if (!next_pending && !selects(rule->extra))
                    rule->flags |= VF_RANGE_OPEN;
            }
        } else if (pattern && !selects(pattern)) {
            continue;
        }
        int r = next_pending ? T_NEXT : 0;
        if (!r) {
            if (rule->right)
                r = runstatements(rule->right->left);
            else
                print_statement(nullptr);
        }
        if (r || next_pending) {
            next_pending = 0;
            break;
        }
    }
    temp_release(mark);
}

static ValueNode *new_local(ValueNode *param)
{
    ValueNode *local = new_named(param->name, strlen(param->name), T_VARIABLE);
    local->flags = VF_PARAM_COPY;
    local->depth = (uint16_t)(call_depth + 1);
    return local;
}

// An argument by value, or by reference for an array and for a fresh
// variable that the callee may make one.
static void pass_argument(ValueNode *local, TreeNode *arg)
{
    if (arg->kind == T_VARIABLE) {
        ValueNode *src = resolve_name(arg->sym);
        if (src->kind == T_ARRAY) {
            local->kind = T_ALIAS;
            local->ref = src;
            return;
        }
        if (is_fresh(src) || (src->kind == T_VARIABLE && (src->flags & VF_ARRAY_REF))) {
            local->flags |= VF_ARRAY_REF;
            local->ref = src;
            return;
        }
        if (src->kind == T_FUNCTION_DEF)
            awkerror(ERR_PLAIN, "3931##variable \"%s\" cannot be used as a function", src->name);
    }
    assign(local, exprreduce(arg));
}

Value callfunction(TreeNode *call)
{
    ValueNode *f = call->sym;
    if (f->kind != T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3931##variable \"%s\" cannot be used as a function", f->name);
    char probe;
    if (call_depth >= CALL_DEPTH_LIMIT || (uintptr_t)&probe < stack_floor)
        awkerror(ERR_PLAIN, "3934##function \"%s\" nesting level > %u", f->name,
                 (unsigned)CALL_DEPTH_LIMIT);
    FunctionDef *def = f->function;
    int count = def->param_count;
    ValueNode *small[8];
    ValueNode **locals = count <= 8 ? small : (ValueNode **)awk_alloc(2 * count * sizeof *locals);
    ValueNode *saved_small[8];
    ValueNode **saved = count <= 8 ? saved_small : locals + count;
    TreeNode *arg = call->left;
    int i = 0;
    for (TreeNode *p = def->params; p; p = p->right, i++) {
        locals[i] = new_local(p->left->sym);
        if (arg) {
            pass_argument(locals[i], arg->left);
            arg = arg->right;
        }
    }
    i = 0;
    for (TreeNode *p = def->params; p; p = p->right, i++) {
        saved[i] = p->left->sym->ref;
        p->left->sym->ref = locals[i];
    }
    call_depth++;
    TempMark mark = temp_mark();
    TreeNode *caller_statement = current_statement;
    int r = runstatements(def->body->left);
    current_statement = caller_statement;
    temp_release(mark);
    Value result = int_value(0);
    if (r == T_RETURN) {
        result = stable(return_holder.value);
        assign(&return_holder, int_value(0));
    }
    if (next_pending)
        result = empty_value();
    call_depth--;
    i = 0;
    for (TreeNode *p = def->params; p; p = p->right, i++)
        p->left->sym->ref = saved[i];
    for (i = 0; i < count; i++) {
        if (locals[i]->kind == T_ARRAY)
            delete_array(locals[i]);
        free_node(locals[i]);
    }
    if (locals != small)
        free(locals);
    return result;
}
