// The built-ins that take a regular expression: sub, gsub, match, split.
#include "awk.h"
#include <stdlib.h>
#include <string.h>
#include <rt/regex.h>

void check_args(TreeNode *args, ValueNode *self, int least, int most);

static Value substitute(TreeNode *a, ValueNode *self, int selector)
{
    check_args(a, self, 2, 3);
    // The expression is compiled last: evaluating the other arguments may
    // compile others and push it out of the cache of compiled texts.
    TreeNode *pattern = a->left;
    Value dynamic = pattern->kind == T_REGEX ? empty_value() : stable(exprreduce(pattern));
    Value repl = stable(exprreduce(a->right->left));
    int32_t rlen;
    const char *replacement = value_text(repl, &rlen);
    TreeNode *target = a->right->right ? a->right->right->left : nullptr;
    bool assignable = !target || target->kind == T_VARIABLE || target->kind == N_ELEMENT
                   || target->kind == N_FIELD;
    LRef where = { nullptr, 0 };
    Value subject;
    if (!target) {
        subject = field_value(0);
    } else if (assignable) {
        where = lref(target);
        subject = lref_get(where);
    } else {
        subject = exprreduce(target);
    }
    int32_t slen;
    const char *text = value_text(stable(subject), &slen);
    regex_t *re = pattern->kind == T_REGEX ? pattern->regex : dynamic_regex(dynamic);
    char *result = nullptr;
    int count = selector;
    int rc = regex_substitute(re, replacement, text, &result, 256, &count);
    if (rc == REG_ESPACE)
        awkerror(ERR_PLAIN, "7##insufficient memory for string storage");
    if (rc != 0 && rc != 1) {
        char message[256];
        regerror(rc, re, message, sizeof message);
        awkerror(ERR_PLAIN, "69##regular expression error: %s", message);
    }
    if (assignable) {
        Value v = string_value(result, (int32_t)strlen(result), 0);
        if (target)
            lref_put(where, v);
        else
            setfield(0, v);
    }
    free(result);
    return int_value(count);
}

Value bi_sub(TreeNode *a, ValueNode *s)
{
    return substitute(a, s, 1);
}

Value bi_gsub(TreeNode *a, ValueNode *s)
{
    return substitute(a, s, 0);
}

Value bi_match(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 2, 2);
    Value subject = stable(exprreduce(a->left));
    regex_t *re = regex_of(a->right->left);
    int32_t len;
    const char *text = value_text(subject, &len);
    regmatch_t m[1];
    int start = 0, length = -1;
    if (regexec(re, text, 1, m, 0) == 0) {
        start = m[0].rm_so + 1;
        length = m[0].rm_eo - m[0].rm_so;
    }
    assign(findsymbol("RSTART", 0), int_value(start));
    assign(findsymbol("RLENGTH", 0), int_value(length));
    return int_value(start);
}

struct SplitTarget {
    ValueNode *array;
    int count;
};

static void add_piece(void *ctx, const char *piece, int len)
{
    SplitTarget *t = (SplitTarget *)ctx;
    char index[16];
    int n = snprintf(index, sizeof index, "%d", ++t->count);
    ValueNode *e = element(t->array, index, (size_t)n, 1);
    assign(e, string_value(piece, len, classify(piece, (size_t)len)));
}

Value bi_split(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 2, 3);
    Value text = stable(exprreduce(a->left));
    TreeNode *arr = a->right->left;
    ValueNode *sym = arr->kind == T_VARIABLE ? resolve_name(arr->sym) : nullptr;
    if (!sym || (sym->kind != T_ARRAY && !is_fresh(sym) && !(sym->flags & VF_ARRAY_REF)))
        awkerror(ERR_PLAIN, "70##second parameter to \"split\" must be an array");
    ValueNode *array = as_array(arr->sym);
    delete_array(array);
    int32_t len;
    const char *t = value_text(text, &len);
    SplitTarget target = { array, 0 };
    TreeNode *sep = a->right->right ? a->right->right->left : nullptr;
    if (sep && sep->kind == T_REGEX) {
        split_text(t, len, sep->regex, add_piece, &target);
    } else if (sep) {
        Value saved = stable(var_FS->value);
        Value fs = stable(exprreduce(sep));
        int32_t flen;
        const char *ftext = value_text(fs, &flen);
        assign(var_FS, string_value(ftext, flen, 0));
        split_text(t, len, nullptr, add_piece, &target);
        assign(var_FS, saved);
    } else {
        split_text(t, len, nullptr, add_piece, &target);
    }
    return int_value(target.count);
}
