// print, printf and getline, and the streams they reach.
#include "awk.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>

int main_record(char *buf);

static FILE *output_stream(TreeNode *redirect)
{
    (void)redirect;
    return stdout;
}

static void put_value(const Value &v, FILE *out)
{
    int32_t len;
    const char *fmt = (var_OFMT->value.flags & VF_STR) ? var_OFMT->value.str.s : "";
    const char *text = value_text_fmt(v, &len, fmt);
    fwrite(text, 1, (size_t)len, out);
}

void print_statement(TreeNode *node)
{
    FILE *out = output_stream(node ? node->right : nullptr);
    if (!node || !node->left) {
        Value record = field_value(0);
        fwrite(record.str.s, 1, (size_t)record.str.len, out);
    } else {
        for (TreeNode *c = node->left; c; c = c->right) {
            Value v = exprreduce(c->left);
            put_value(v, out);
            if (c->right)
                put_value(var_OFS->value, out);
        }
    }
    put_value(var_ORS->value, out);
    if (ferror(out))
        awkerror(ERR_SYSTEM, "error on print");
}

Value getline_value(TreeNode *node)
{
    if (phase == T_END)
        return int_value(0);
    static char buf[RECORD_LIMIT + 2];
    int len = main_record(buf);
    if (len < 0)
        return int_value(0);
    Value v = string_value(buf, len, classify(buf, (size_t)len));
    if (node->left) {
        ValueNode *target = resolve_lvalue(node->left);
        assign(target, string_value(buf, len, 0));
    } else {
        setfield(0, v);
    }
    return int_value(1);
}

void output_close_all()
{
    fflush(stdout);
}
