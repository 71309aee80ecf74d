// asort(a, f): reorders the element chain of a by the user function f,
// so that for-in visits the elements in that order.  The sort works on
// copies of the subscripts, not on the element nodes: the comparison is
// user code and may delete elements (or add them) while it runs.
#include "awk.h"
#include <stdlib.h>
#include <string.h>

void check_args(TreeNode *args, ValueNode *self, int least, int most);

namespace {

struct SortContext {
    ValueNode *array;
    ValueNode *function;
};

SortContext *sorting;

TreeNode *constant_leaf(const char *text)
{
    ValueNode *c = (ValueNode *)temp_alloc(sizeof(ValueNode));
    memset(c, 0, sizeof *c);
    c->kind = T_CONSTANT;
    c->value = string_value(text, (int32_t)strlen(text), 0);
    TreeNode *t = (TreeNode *)temp_alloc(sizeof(TreeNode));
    memset(t, 0, sizeof *t);
    t->kind = T_CONSTANT;
    t->sym = c;
    return t;
}

TreeNode *list_cell(TreeNode *item, TreeNode *rest)
{
    TreeNode *t = (TreeNode *)temp_alloc(sizeof(TreeNode));
    memset(t, 0, sizeof *t);
    t->kind = N_LIST;
    t->left = item;
    t->right = rest;
    return t;
}

int compare_subscripts(const void *x, const void *y)
{
    const char *i = *(const char *const *)x, *j = *(const char *const *)y;
    TempMark mark = temp_mark();
    TreeNode *array = (TreeNode *)temp_alloc(sizeof(TreeNode));
    memset(array, 0, sizeof *array);
    array->kind = T_VARIABLE;
    array->sym = sorting->array;
    TreeNode *call = (TreeNode *)temp_alloc(sizeof(TreeNode));
    memset(call, 0, sizeof *call);
    call->kind = N_CALL;
    call->sym = sorting->function;
    call->left = list_cell(array, list_cell(constant_leaf(i), list_cell(constant_leaf(j), nullptr)));
    int32_t r = value_int(callfunction(call));
    temp_release(mark);
    return r < 0 ? -1 : r > 0;
}

} // namespace

Value bi_asort(TreeNode *a, ValueNode *self)
{
    check_args(a, self, 2, 2);
    TreeNode *arr = a->left;
    ValueNode *array = arr->kind == T_VARIABLE ? resolve_name(arr->sym) : nullptr;
    if (!array || array->kind != T_ARRAY)
        awkerror(ERR_PLAIN, "3937##%s function requires an array", "asort");
    int32_t flen;
    const char *fname = value_text(exprreduce(a->right->left), &flen);
    ValueNode *f = findsymbol_n(fname, (size_t)flen, 1);
    if (!f || f->kind != T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3938##%s: %s is not a function", "asort", fname);
    size_t skip = strlen(array->prefix), count = 0;
    for (ValueNode *e = array->link; e; e = e->link)
        count++;
    char **subs = (char **)awk_alloc((count ? count : 1) * sizeof *subs);
    size_t i = 0;
    for (ValueNode *e = array->link; e; e = e->link)
        subs[i++] = awk_strndup(e->name + skip, e->name_len - skip);
    SortContext context = { array, f };
    SortContext *outer = sorting;
    sorting = &context;
    qsort(subs, count, sizeof *subs, compare_subscripts);
    sorting = outer;
    // Relink: the sorted elements that still exist first, then any the
    // comparison added, in their chain order.
    ValueNode *head = nullptr, *tail = nullptr;
    auto append = [&](ValueNode *e) {
        e->link_prev = tail;
        e->link = nullptr;
        if (tail)
            tail->link = e;
        else
            head = e;
        tail = e;
    };
    for (i = 0; i < count; i++) {
        ValueNode *e = element(array, subs[i], strlen(subs[i]), 0);
        if (e) {
            element_unlink(array, e);
            append(e);
        }
        free(subs[i]);
    }
    free(subs);
    while (ValueNode *e = array->link) {
        array->link = e->link;
        append(e);
    }
    array->link = head;
    return empty_value();
}
