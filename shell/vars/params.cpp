// Parameters: resolving a reference ($1, $?, ${#a[*]}, name[subscript])
// to a variable, element and kind; the positional parameters; subscripts.
#include "../shell.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

static Variable special_parameter;
Variable *special_parameter_var = &special_parameter;

static bool identifier_start(int c) { return isalpha(c) || c == '_'; }
static bool identifier_char(int c) { return isalnum(c) || c == '_'; }

bool environment_name_ok(const char *name, size_t length)
{
    if (length == 0 || !identifier_start((unsigned char)name[0]))
        return false;
    size_t i = 1;
    while (i < length && identifier_char((unsigned char)name[i]))
        i++;
    if (i == length)
        return true;
    if (name[i] != '[' || name[length - 1] != ']' || i + 2 >= length)
        return false;
    for (size_t j = i + 1; j < length - 1; j++)
        if (!isdigit((unsigned char)name[j]))
            return false;
    return true;
}

int32_t subscript_index(const char *name, const char *expression)
{
    int32_t index = arith_evaluate(expression);
    if (index < 0)
        fatal_error("%s: subscript out of range", name);
    return index;
}

static Variable *special_value(const char *name, const char *text)
{
    Variable *v = special_parameter_var;
    var_free_elements(v);
    v->flags = VF_SPECIAL;
    char *copy = save_string(name);
    free(v->name);
    v->name = copy;
    v->elements = element_new_text(0, text);
    return v;
}

static Variable *special_number(const char *name, long n)
{
    return special_value(name, int_to_text((int32_t)n, 10));
}

// The name is the text of the reference: "#" for $#, "1", "?", "a[2]".
static Variable *resolve_name(const char *name, int flags, int lookup_flags, int32_t *index,
                              int *kind)
{
    *index = 0;
    *kind = PK_PLAIN;
    int c = (unsigned char)name[0];
    if (c == 0 || c == '*' || c == '@') {
        *index = 1;
        *kind = c == '*' ? PK_STAR : PK_AT;
        return positional_var;
    }
    if (c == '!')
        return special_number(name, last_background_pid);
    if (c == '$')
        return special_number(name, shell_pid);
    if (c == '?')
        return special_number(name, exit_status);
    if (c == '-') {
        char letters[OPTION_COUNT + 1];
        return special_value(name, option_letters(letters));
    }
    if (isdigit(c)) {
        int32_t n = parse_decimal(name);
        if (n < 0)
            return nullptr;
        *index = n;
        *kind = PK_ELEMENT;
        return positional_var;
    }
    char *own = nullptr;
    if (strchr(name, '$')) {
        ExpansionResult r;
        own = save_string(expand_string(&r, name, 0));
        expansion_free(&r);
        name = own;
    }
    const char *p = name;
    if (flags & RP_IDENTIFIER) {
        while (identifier_char((unsigned char)*p))
            p++;
        if (p == name || (*p && *p != '[')) {
            free(own);
            return nullptr;
        }
    }
    const char *open = strchr(name, '[');
    const char *close = open ? strrchr(open, ']') : nullptr;
    int look = lookup_flags | ((flags & RP_SCOPED) ? VL_SCOPED : 0);
    Variable *v;
    if (open && close) {
        char *base = (char *)check_alloc(malloc((size_t)(open - name) + 1));
        memcpy(base, name, (size_t)(open - name));
        base[open - name] = 0;
        char *subscript = (char *)check_alloc(malloc((size_t)(close - open)));
        memcpy(subscript, open + 1, (size_t)(close - open - 1));
        subscript[close - open - 1] = 0;
        v = var_lookup(base, look);
        if (strcmp(subscript, "*") == 0)
            *kind = PK_STAR;
        else if (strcmp(subscript, "@") == 0)
            *kind = PK_AT;
        else {
            *kind = PK_ELEMENT;
            *index = subscript_index(base, subscript);
        }
        free(base);
        free(subscript);
    } else {
        v = var_lookup(name, look);
    }
    free(own);
    if ((flags & RP_EXPORT) || option_on(OPT_ALLEXPORT))
        v->flags |= VF_EXPORT;
    return v;
}

Variable *resolve_parameter(const char *name, int flags, int lookup_flags, int32_t *index,
                            int *kind)
{
    int length = name[0] == '#';
    Variable *v = resolve_name(name + length, flags, lookup_flags, index, kind);
    if (!length || !v)
        return v;
    long n;
    if (*kind == PK_STAR || *kind == PK_AT)
        n = var_element_count(v) - *index;
    else
        n = (long)strlen(var_text(v, *index));
    *index = 0;
    *kind = PK_PLAIN;
    return special_number(name, n);
}

void set_positional(char *const *vector)
{
    Variable *v = positional_var;
    var_free_elements(v);
    var_set_text(v, 0, shell_name ? shell_name : "sh");
    for (int32_t i = 0; vector && vector[i]; i++)
        var_set_text(v, i + 1, vector[i]);
}
