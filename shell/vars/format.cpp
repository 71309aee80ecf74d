// The typeset formatting of text values: host form, case, and the
// justified fields of -L, -R and -Z, whose width the first value fixes.
#include "../shell.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

static void change_case(char *s, uint16_t flags)
{
    for (; *s; s++) {
        unsigned char c = (unsigned char)*s;
        if ((flags & VF_UPPER) && islower(c))
            *s = (char)toupper(c);
        else if ((flags & VF_LOWER) && isupper(c))
            *s = (char)tolower(c);
    }
}

static char *justify(Variable *v, const char *text)
{
    uint16_t f = v->flags;
    char pad = ' ';
    if ((f & VF_ZERO) && !(f & VF_LEFT)) {
        if (isdigit((unsigned char)*text))
            pad = '0';
    } else if (f & VF_ZERO) {
        while (*text == '0')
            text++;
    }
    size_t n = strlen(text);
    if (v->width == 0)
        v->width = (uint16_t)(n > 0xFFFF ? 0xFFFF : n);
    size_t w = v->width;
    char *out = (char *)check_alloc(malloc(w + 1));
    if (n >= w) {
        memcpy(out, (f & VF_RIGHT) ? text + (n - w) : text, w);
    } else if (f & VF_LEFT) {
        memcpy(out, text, n);
        memset(out + n, pad, w - n);
    } else {
        memset(out, pad, w - n);
        memcpy(out + (w - n), text, n);
    }
    out[w] = 0;
    return out;
}

static VariableElement *format_one(Variable *v, VariableElement *element)
{
    const char *text = element->value.text;
    if ((v->flags & VF_HOST) && variable_seams.host_file_name)
        text = variable_seams.host_file_name(text);
    char *work = save_string(text);
    change_case(work, v->flags);
    const char *start = work;
    while (*start == ' ' || *start == '\t')
        start++;
    char *shaped = (v->flags & (VF_LEFT | VF_RIGHT | VF_ZERO)) ? justify(v, start)
                                                                : save_string(start);
    VariableElement *result = element_new_text(element->index, shaped);
    free(shaped);
    free(work);
    free(element);
    return result;
}

VariableElement *var_format(Variable *v, VariableElement *element)
{
    if (element)
        return format_one(v, element);
    VariableElement *old = v->elements;
    v->elements = nullptr;
    while (VariableElement *e = old) {
        old = e->next;
        e->next = nullptr;
        var_store(v, e->index, e);
    }
    return nullptr;
}
