// The built-in functions: one row each of name and handler.  A handler
// gets its argument list unevaluated, checks the count first and
// evaluates the arguments in order.
#include "awk.h"
#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

int count_args(TreeNode *args)
{
    int n = 0;
    for (; args; args = args->right)
        n++;
    return n;
}

} // namespace

void check_args(TreeNode *args, ValueNode *self, int least, int most)
{
    int n = count_args(args);
    if (n < least || n > most)
        awkerror(ERR_PLAIN, "3936##wrong number of arguments to function \"%s\"", self->name);
}

Value bi_sub(TreeNode *a, ValueNode *s);
Value bi_gsub(TreeNode *a, ValueNode *s);
Value bi_match(TreeNode *a, ValueNode *s);
Value bi_split(TreeNode *a, ValueNode *s);
Value bi_asort(TreeNode *a, ValueNode *s);

namespace {

// The argument, or the record when it is missing.
Value arg_or_record(TreeNode *args)
{
    return args ? exprreduce(args->left) : field_value(0);
}

Value math1(TreeNode *args, ValueNode *self, double (*fn)(double))
{
    check_args(args, self, 0, 1);
    return real_value(fn(value_real(arg_or_record(args))));
}

Value bi_exp(TreeNode *a, ValueNode *s) { return math1(a, s, exp); }
Value bi_log(TreeNode *a, ValueNode *s) { return math1(a, s, log); }
Value bi_sqrt(TreeNode *a, ValueNode *s) { return math1(a, s, sqrt); }

Value bi_sin(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 1);
    return real_value(sin(value_real(exprreduce(a->left))));
}

Value bi_cos(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 1);
    return real_value(cos(value_real(exprreduce(a->left))));
}

Value bi_atan2(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 2, 2);
    double y = value_real(exprreduce(a->left));
    double x = value_real(exprreduce(a->right->left));
    return real_value(atan2(y, x));
}

Value bi_int(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 0, 1);
    return int_value(value_int(arg_or_record(a)));
}

Value bi_length(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 0, 1);
    int32_t len;
    value_text(arg_or_record(a), &len);
    return int_value(len);
}

Value bi_index(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 2, 2);
    Value hay = exprreduce(a->left);
    if (a->right->impure)
        hay = stable(hay);
    int32_t hlen, nlen;
    const char *h = value_text(hay, &hlen);
    const char *n = value_text(exprreduce(a->right->left), &nlen);
    if (!nlen)
        return int_value(1);
    for (int32_t i = 0; i + nlen <= hlen; i++)
        if (memcmp(h + i, n, (size_t)nlen) == 0)
            return int_value(i + 1);
    return int_value(0);
}

Value bi_substr(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 2, 3);
    Value str = stable(exprreduce(a->left));
    int32_t len;
    const char *text = value_text(str, &len);
    int32_t m = value_int(exprreduce(a->right->left));
    int64_t start = (int64_t)m - 1;
    if (start < 0)
        start = 0;
    if (start > len)
        start = len;
    int64_t count = len - start;
    if (a->right->right) {
        int32_t n = value_int(exprreduce(a->right->right->left));
        count = n < 0 ? 0 : n;
    }
    if (count > len - start)
        count = len - start;
    char *out = temp_alloc((size_t)count + 1);
    memcpy(out, text + start, (size_t)count);
    out[count] = 0;
    return string_value(out, (int32_t)count, 0);
}

Value bi_ord(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 1);
    int32_t len;
    const char *t = value_text(exprreduce(a->left), &len);
    return int_value(len ? (unsigned char)t[0] : 0);
}

Value change_case(TreeNode *a, ValueNode *s, int (*fn)(int))
{
    check_args(a, s, 0, 1);
    int32_t len;
    const char *t = value_text(arg_or_record(a), &len);
    char *out = temp_alloc((size_t)len + 1);
    for (int32_t i = 0; i < len; i++)
        out[i] = (char)fn((unsigned char)t[i]);
    out[len] = 0;
    return string_value(out, len, 0);
}

Value bi_toupper(TreeNode *a, ValueNode *s) { return change_case(a, s, toupper); }
Value bi_tolower(TreeNode *a, ValueNode *s) { return change_case(a, s, tolower); }

long current_seed;

Value bi_rand(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 0, 0);
    return real_value((rand() & 0x7FFF) / 32768.0);
}

Value bi_srand(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 0, 1);
    long previous = current_seed;
    current_seed = a ? value_int(exprreduce(a->left)) : (long)time(nullptr);
    srand((unsigned)current_seed);
    return int_value((int32_t)previous);
}

Value bi_sprintf(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 0x7FFFFFFF);
    return formatprintf(a, nullptr);
}

Value bi_system(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 1);
    int32_t len;
    const char *command = value_text(exprreduce(a->left), &len);
    flush_output();
    int status = system(command);
    return int_value((status >> 8) & 0xFF);
}

Value bi_close(TreeNode *a, ValueNode *s)
{
    check_args(a, s, 1, 1);
    int32_t len;
    const char *name = value_text(exprreduce(a->left), &len);
    return int_value(close_stream(name));
}

struct BuiltinRow {
    const char *name;
    BuiltinHandler handler;
};

const BuiltinRow builtin_table[] = {
    { "exp", bi_exp },       { "getline", nullptr },  { "index", bi_index },
    { "int", bi_int },       { "length", bi_length }, { "log", bi_log },
    { "split", bi_split },   { "sprintf", bi_sprintf },  { "sqrt", bi_sqrt },
    { "substr", bi_substr }, { "rand", bi_rand },     { "srand", bi_srand },
    { "sin", bi_sin },       { "cos", bi_cos },       { "atan2", bi_atan2 },
    { "sub", bi_sub },       { "gsub", bi_gsub },     { "match", bi_match },
    { "system", bi_system },   { "ord", bi_ord },       { "toupper", bi_toupper },
    { "tolower", bi_tolower }, { "asort", bi_asort }, { "close", bi_close },
};

Value bi_missing(TreeNode *, ValueNode *self)
{
    awkerror(ERR_PLAIN, "64##panic: exprreduce(%d)", (int)self->kind);
}

} // namespace

void install_builtins()
{
    for (const BuiltinRow &row : builtin_table) {
        size_t len = strlen(row.name);
        bool is_getline = strcmp(row.name, "getline") == 0;
        ValueNode *n = new_named(row.name, len, is_getline ? T_GETLINE : T_BUILTIN);
        n->builtin = row.handler ? row.handler : bi_missing;
        insert_symbol(n);
    }
}
