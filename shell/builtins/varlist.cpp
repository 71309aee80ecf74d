// The listing of variables that set, typeset, export and readonly share.
#include "../shell.h"
#include <stdlib.h>

namespace {

// Attribute letters by flag bit 0 to 11; none for bits 4 and 5.
const char attribute_letters[12] = { 'i', 'r', 'x', 'I', 0, 0, 'l', 'u', 'H', 'L', 'R', 'Z' };

void print_attributes(const Variable *v)
{
    char letters[13];
    int n = 0;
    for (int bit = 0; bit < 12; bit++)
        if ((v->flags & (1u << bit)) && attribute_letters[bit])
            letters[n++] = attribute_letters[bit];
    letters[n] = '\0';
    if (n)
        printf("-%s ", letters);
}

void print_values(Variable *v)
{
    for (VariableElement *e = v->elements; e; e = e->next) {
        const char *text = (v->flags & VF_INTEGER) ? int_to_text(e->value.number, v->base)
                                                   : e->value.text;
        char *quoted = save_string(quote_for_reinput(text));
        if (e->index == 0)
            printf("%s=%s%c", v->name, quoted, e->next ? ' ' : '\n');
        else
            printf("%s[%d]=%s%c", v->name, (int)e->index, quoted, e->next ? ' ' : '\n');
        free(quoted);
    }
}

} // namespace

void var_list(int filter, int mode)
{
    Variable **list = var_sorted_list(mode & 4);
    for (Variable **p = list; *p && !control_state; p++) {
        Variable *v = *p;
        if ((v->flags & filter) != filter)
            continue;
        if (mode & 4)
            printf("%s ", (filter & VF_EXPORT) ? "export" : (filter & VF_READONLY) ? "readonly"
                                                                                     : "typeset");
        if (mode & 2)
            print_attributes(v);
        if ((mode & 1) && v->elements)
            print_values(v);
        else
            printf("%s\n", v->name);
    }
    free(list);
}
