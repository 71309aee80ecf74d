// Values: how a string is classified as a number, how a value reads as an
// integer, a double, a text and a truth value, and assignment with the
// side effects of the special variables.
#include "awk.h"
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char data_decimal_point = '.';

// The text of assigned empty strings: not the fresh variable's.
static const char assigned_empty[] = "";

Value int_value(int32_t i)
{
    Value v;
    v.flags = VF_INT | VF_NUM_INT;
    v.i = i;
    return v;
}

Value real_value(double d)
{
    Value v;
    v.flags = VF_REAL | VF_NUM_REAL;
    v.d = d;
    return v;
}

Value string_value(const char *s, int32_t len, uint16_t numtype)
{
    Value v;
    v.flags = VF_STR | numtype;
    v.str.s = s;
    v.str.len = len;
    return v;
}

Value empty_value()
{
    return string_value(empty_string, 0, VF_NUM_INT);
}

uint16_t classify(const char *s, size_t len)
{
    if (len == 0)
        return VF_NUM_INT;
    const char *end = s + len;
    while (s < end && isspace((unsigned char)*s))
        s++;
    if (s < end && (*s == '+' || *s == '-'))
        s++;
    size_t digits = 0;
    while (s < end && isdigit((unsigned char)*s)) {
        s++;
        digits++;
    }
    if (s < end) {
        if ((*s == 'e' || *s == 'E') && digits)
            return VF_NUM_REAL;
        if (*s == data_decimal_point
            && (digits || (s + 1 < end && isdigit((unsigned char)s[1]))))
            return VF_NUM_REAL;
        return 0;
    }
    if (!digits)
        return 0;
    return digits < 9 ? VF_NUM_INT : VF_NUM_REAL;
}

// NaN has no integer: it reads as 0.  Beyond the 32-bit range the nearest
// end stands in, so no conversion is undefined.
int32_t clamp_to_int(double d)
{
    if (d != d)
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)d;
}

static int32_t text_int(const char *s)
{
    long long v = strtoll(s, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int32_t)v;
}

int32_t value_int(const Value &v)
{
    if (v.flags & VF_INT)
        return v.i;
    if (v.flags & VF_REAL)
        return clamp_to_int(v.d);
    return text_int(v.str.s);
}

double value_real(const Value &v)
{
    if (v.flags & VF_REAL)
        return v.d;
    if (v.flags & VF_INT)
        return v.i;
    return strtod(v.str.s, nullptr);
}

bool value_is_real(const Value &v)
{
    if (v.flags & VF_REAL)
        return true;
    if (v.flags & VF_INT)
        return false;
    if (v.flags & VF_NUM_REAL)
        return true;
    if (v.flags & VF_NUM_INT)
        return false;
    return classify(v.str.s, (size_t)v.str.len) == VF_NUM_REAL;
}

bool value_true(const Value &v)
{
    if (v.flags & VF_INT)
        return v.i != 0;
    if (v.flags & VF_REAL)
        return v.d != 0.0;
    if (v.flags & VF_NUM_INT)
        return text_int(v.str.s) != 0;
    if (v.flags & VF_NUM_REAL)
        return strtod(v.str.s, nullptr) != 0.0;
    return v.str.len != 0;
}

// A format's result in the temporaries, however long the format makes it.
static const char *format_double(const char *fmt, double d, int32_t *len)
{
    char small[64];
    int n = snprintf(small, sizeof small, fmt, d);
    if (n < 0)
        n = 0;
    char *out = temp_alloc((size_t)n + 1);
    if ((size_t)n < sizeof small)
        memcpy(out, small, (size_t)n + 1);
    else
        snprintf(out, (size_t)n + 1, fmt, d);
    *len = n;
    return out;
}

// The one conversion of a number format: 'f' for a double's, 'd' for an
// integer's, 0 when the format has another conversion or more than one
// (handing a double to those is undefined).
static char number_format(const char *fmt)
{
    int conversions = 0;
    char kind = 0;
    for (const char *p = fmt; *p; p++) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        p++;
        while (*p && strchr("-+ #0123456789.", *p))
            p++;
        if (*p && strchr("eEfgG", *p))
            kind = 'f';
        else if (*p && strchr("dioxXu", *p))
            kind = 'd';
        else
            return 0;
        conversions++;
    }
    return conversions == 1 ? kind : 0;
}

static const char *format_name(ValueNode *var)
{
    if ((var->value.flags & VF_STR) && number_format(var->value.str.s))
        return var->value.str.s;
    return "%.6g";
}

const char *value_text_fmt(const Value &v, int32_t *len, const char *fmt)
{
    char kind = number_format(fmt);
    if (!kind)
        fmt = "%.6g";
    if (v.flags & VF_STR) {
        *len = v.str.len;
        return v.str.s;
    }
    if (v.flags & VF_INT) {
        char *out = temp_alloc(12);
        *len = snprintf(out, 12, "%ld", (long)v.i);
        return out;
    }
    if (kind == 'd') {
        // An integer conversion gets the integer, with the l it needs.
        size_t n = strlen(fmt);
        char *lfmt = temp_alloc(n + 2), *q = lfmt;
        for (const char *p = fmt; *p; p++) {
            if (*p == '%' && p[1] != '%') {
                *q++ = *p++;
                while (strchr("-+ #0123456789.", *p))
                    *q++ = *p++;
                *q++ = 'l';
            } else if (*p == '%') {
                *q++ = *p++;
            }
            *q++ = *p;
        }
        *q = 0;
        char small[64];
        int n2 = snprintf(small, sizeof small, lfmt, (long)clamp_to_int(v.d));
        char *out = temp_alloc((size_t)(n2 < 0 ? 0 : n2) + 1);
        snprintf(out, (size_t)(n2 < 0 ? 0 : n2) + 1, lfmt, (long)clamp_to_int(v.d));
        *len = n2 < 0 ? 0 : n2;
        return out;
    }
    return format_double(fmt, v.d, len);
}

const char *value_text(const Value &v, int32_t *len)
{
    if (v.flags & VF_STR) {
        *len = v.str.len;
        return v.str.s;
    }
    return value_text_fmt(v, len, format_name(var_CONVFMT));
}

Value stable(const Value &v)
{
    if (!(v.flags & VF_STR) || v.str.s == empty_string)
        return v;
    char *copy = temp_alloc((size_t)v.str.len + 1);
    memcpy(copy, v.str.s, (size_t)v.str.len);
    copy[v.str.len] = 0;
    Value r = v;
    r.str.s = copy;
    return r;
}

// The new value goes in before the old string is freed: the value may be
// the target's own text.
static void store(ValueNode *target, const Value &v)
{
    const char *old = (target->flags & VF_OWNED) ? target->value.str.s : nullptr;
    uint16_t keep = target->flags & (VF_SPECIAL | VF_ELEMENT | VF_PARAM_COPY);
    if (v.flags & VF_STR) {
        if (v.str.s == empty_string) {
            target->value = v;
            target->flags = keep;
        } else if (v.str.len == 0) {
            target->value = string_value(assigned_empty, 0, v.flags & VF_NUMTYPE);
            target->flags = keep;
        } else {
            char *copy = (char *)awk_alloc((size_t)v.str.len + 1);
            memcpy(copy, v.str.s, (size_t)v.str.len);
            copy[v.str.len] = 0;
            target->value = string_value(copy, v.str.len, v.flags & VF_NUMTYPE);
            target->flags = keep | VF_OWNED;
        }
    } else {
        target->value = v;
        target->flags = keep;
    }
    free((void *)old);
}

void assign(ValueNode *target, const Value &v)
{
    if (!(target->flags & VF_SPECIAL)) {
        store(target, v);
        return;
    }
    if (target == var_NF)
        split_if_needed();
    if (target != var_FS && target != var_RS) {
        store(target, v);
        return;
    }
    int32_t len;
    const char *text = value_text(v, &len);
    store(target, string_value(text, len, 0));
    if (target->value.str.s == empty_string || target->value.str.len == 0)
        target->value.str.s = assigned_empty;
    if (target == var_FS)
        set_field_separator(target->value.str.s, (size_t)target->value.str.len);
    else
        set_record_separator(target->value.str.s, (size_t)target->value.str.len);
}

void setvalue(ValueNode *target, const char *text, size_t len, uint16_t numtype)
{
    if (target->kind == T_KEYWORD)
        awkerror(ERR_PLAIN, "22##inadmissible use of reserved keyword");
    if (target->kind == T_BUILTIN || target->kind == T_GETLINE)
        awkerror(ERR_PLAIN, "23##attempt to redefine builtin function");
    if (target->kind == T_ARRAY)
        awkerror(ERR_PLAIN, "3930##array \"%s\" cannot be used as a scalar", target->name);
    if (target->kind == T_FUNCTION_DEF)
        awkerror(ERR_PLAIN, "3933##cannot assign to function \"%s\"", target->name);
    assign(target, string_value(text, (int32_t)len, numtype));
}
