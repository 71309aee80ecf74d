// typeset, export and readonly: one handler, chosen by the name's first
// letter.  Option words set or clear attributes and choose the listing;
// operands declare variables and may give them values.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

namespace {

struct TypesetAttribute {
    char letter;
    uint16_t sets, clears;
    int mode;
};

const TypesetAttribute attribute_table[] = {
    { 'H', VF_HOST, 0, 0 },        { 'I', VF_NOCASE, 0, 0 },
    { 'L', VF_LEFT, VF_RIGHT, 0 }, { 'R', VF_RIGHT, VF_LEFT, 0 },
    { 'Z', VF_ZERO, 0, 0 },        { 'i', VF_INTEGER, 0, 0 },
    { 'l', VF_LOWER, VF_UPPER, 0 }, { 'r', VF_READONLY, 0, 0 },
    { 'u', VF_UPPER, VF_LOWER, 0 }, { 'x', VF_EXPORT, 0, 0 },
    { 'p', 0, 0, 4 },
};

enum { BASE_MIN = 2, BASE_MAX = 36, LIST_VALUES = 1, LIST_ATTRIBUTES = 2 };

struct Declaration {
    char which;           // 't' typeset, 'e' export, 'r' readonly
    uint16_t set, clear, filter;
    int mode;
    int width;            // -1 when none was given
    int base;
    bool minus_word, plus_letters;
};

const char *usage_of(char which)
{
    switch (which) {
    case 'e': return "1381##export [-p] [name[=value] ...]";
    case 'r': return "1391##readonly [-p] [name[=value] ...]";
    default: return "1401##typeset [-f[tux]] [+-lrtuxH] [+-LRZi[n]] [name[=value] ...]";
    }
}

const TypesetAttribute *attribute(char letter)
{
    for (const TypesetAttribute &a : attribute_table)
        if (a.letter == letter)
            return &a;
    return nullptr;
}

int read_number(const char **p)
{
    int n = 0;
    while (**p >= '0' && **p <= '9' && n < 100000)
        n = n * 10 + (*(*p)++ - '0');
    while (**p >= '0' && **p <= '9')
        (*p)++;
    (*p)--;
    return n;
}

// One option word; 0, or the status to end with.
int option_word(Declaration *d, const char *word)
{
    bool minus = word[0] == '-';
    d->mode &= ~LIST_ATTRIBUTES;
    if (minus) {
        d->mode |= LIST_VALUES;
        d->minus_word = true;
    }
    for (const char *p = word + 1; *p; p++) {
        if (*p >= '0' && *p <= '9') {
            d->width = read_number(&p);
            continue;
        }
        const TypesetAttribute *a = attribute(*p);
        if (!a)
            return builtin_usage_signed(usage_of(d->which), *p, minus);
        if (*p == 'i' && p[1] >= '0' && p[1] <= '9') {
            p++;
            int base = read_number(&p);
            if (base < BASE_MIN || base > BASE_MAX) {
                shell_error("1367##base \"%u\" not in [2,36]", (unsigned)base);
                return 1;
            }
            d->base = base;
        }
        d->filter |= a->sets;
        d->mode |= a->mode;
        if (minus) {
            d->set |= a->sets;
            d->clear |= a->clears;
        } else {
            d->clear |= a->sets;
            if (a->sets)
                d->plus_letters = true;
        }
    }
    return 0;
}

void reformat_elements(Variable *v)
{
    int count = var_element_count(v);
    if (count == 0)
        return;
    int32_t *indexes = (int32_t *)check_alloc(malloc(count * sizeof *indexes));
    char **texts = (char **)check_alloc(malloc(count * sizeof *texts));
    int n = 0;
    for (VariableElement *e = v->elements; e && n < count; e = e->next, n++) {
        indexes[n] = e->index;
        texts[n] = save_string(e->value.text);
    }
    for (int i = 0; i < n; i++) {
        var_set_text(v, indexes[i], texts[i]);
        free(texts[i]);
    }
    free(indexes);
    free(texts);
}

int declare(const Declaration &d, char *operand)
{
    char *equals = strchr(operand, '=');
    if (equals)
        *equals = '\0';
    int32_t index = 0;
    int kind = PK_PLAIN;
    int flags = RP_IDENTIFIER | (d.which == 't' ? RP_SCOPED : 0);
    Variable *v = resolve_parameter(operand, flags, (d.set & VF_NOCASE) ? VL_NOCASE : 0, &index,
                                    &kind);
    if (!v || kind == PK_STAR || kind == PK_AT || v == positional_var
        || !builtin_identifier_start(operand)) {
        shell_error("1354##\"%s\" is not an identifier", operand);
        return 1;
    }
    bool lift = d.which == 'e' && !d.plus_letters;
    if (equals && (v->flags & VF_READONLY) && !lift) {
        shell_error("1316##%s: readonly variable", v->name);
        return 1;
    }
    uint16_t old_flags = v->flags;
    uint16_t new_flags = (uint16_t)((old_flags & ~d.clear) | d.set);
    v->flags = (uint16_t)(new_flags & ~VF_READONLY);
    if ((d.set & VF_FORMAT) || d.width >= 0) {
        v->width = (uint16_t)(d.width > 0 ? d.width : 0);
        if (!(new_flags & VF_INTEGER))
            reformat_elements(v);
    }
    if ((old_flags ^ new_flags) & VF_INTEGER)
        var_reconvert_elements(v);
    if (d.minus_word && (new_flags & VF_INTEGER))
        v->base = (uint8_t)d.base;
    if (equals)
        var_set_text(v, index, equals + 1);
    v->flags = new_flags;
    return 0;
}

void print_function(NameEntry *e) { function_text_print(e); }

// typeset -f: functions listed, printed or given their flags.
int function_form(int argc, char **argv, int first)
{
    int set = 0, clear = 0;
    for (int i = 1; i < first; i++) {
        for (const char *p = argv[i] + 1; *p; p++) {
            int bit = *p == 't' ? 0x04 : *p == 'u' ? NAMEF_UNDEFINED : *p == 'x' ? NAMEF_EXPORTED : 0;
            if (*p == 'f')
                continue;
            if (!bit)
                return builtin_usage_signed(usage_of('t'), *p, argv[i][0] == '-');
            (argv[i][0] == '-' ? set : clear) |= bit;
        }
    }
    if (first >= argc) {
        name_walk(NAME_FUNCTION, set, print_function);
        return 0;
    }
    int failures = 0;
    for (int i = first; i < argc; i++) {
        NameEntry *e = name_lookup(argv[i], NAME_FUNCTION);
        if (!e) {
            if (set & NAMEF_UNDEFINED) {
                e = name_insert(argv[i], NAME_FUNCTION);
                e->flags = (uint8_t)set;
            } else {
                failures++;
            }
            continue;
        }
        if (set | clear)
            e->flags = (uint8_t)((e->flags & ~clear) | (set & ~NAMEF_UNDEFINED));
        else
            function_text_print(e);
    }
    return failures;
}

} // namespace

int typeset_builtin(int argc, char **argv)
{
    Declaration d = { argv[0][0], 0, 0, 0, LIST_VALUES, -1, 0, false, false };
    if (d.which == 'e')
        d.set = d.filter = VF_EXPORT;
    else if (d.which == 'r')
        d.set = d.filter = VF_READONLY;
    else
        d.which = 't', d.mode = LIST_ATTRIBUTES;
    int i = 1;
    for (; i < argc && (argv[i][0] == '-' || argv[i][0] == '+') && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (d.which == 't' && i == 1 && strchr(argv[i], 'f')) {
            int end = i;
            while (end < argc && (argv[end][0] == '-' || argv[end][0] == '+') && argv[end][1])
                end++;
            return function_form(argc, argv, end);
        }
        int status = option_word(&d, argv[i]);
        if (status)
            return status;
    }
    if ((d.set & VF_ZERO) && !(d.set & (VF_LEFT | VF_RIGHT))) {
        d.set |= VF_RIGHT;
        d.clear |= VF_LEFT;
    }
    if (i >= argc) {
        var_list(d.filter, d.mode);
        return 0;
    }
    for (; i < argc; i++) {
        int status = declare(d, argv[i]);
        if (status)
            return status;
    }
    return 0;
}
