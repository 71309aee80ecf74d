// The variable store: 32 buckets of named variables, each a list of
// elements sorted by index, holding text or (integer variables) numbers.
#include "../shell.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

Variable *variable_table[VARIABLE_BUCKETS];
const char var_unset_text[1] = "";
int restricted_mode;

enum { FLAGS_KEPT_BY_UNSET = VF_STATIC_NAME | VF_MIRROR,
       FLAGS_KEPT_BY_LOCAL = VF_READONLY | VF_MIRROR | VF_PROTECTED | VF_SPECIAL | VF_STATIC_NAME };

// Each step is h * 17 + (h with its low 16 bits cleared) + byte; the low
// 16 bits, all that is kept, are those of h * 17 + byte.
uint16_t var_hash(const char *name)
{
    uint32_t h = 0;
    for (const unsigned char *p = (const unsigned char *)name; *p; p++)
        h = h * 17 + (h & 0xFFFF0000u) + *p;
    return (uint16_t)h;
}

static Variable *find_exact(Variable *bucket, const char *name, uint16_t h)
{
    for (Variable *v = bucket; v; v = v->next)
        if (v->hash == h && strcmp(v->name, name) == 0)
            return v;
    return nullptr;
}

// The case-insensitive part of a lookup, only within the name's bucket.
static Variable *find_nocase(Variable *bucket, const char *name, int request, Variable *found)
{
    Variable *first = nullptr;
    for (Variable *v = bucket; v; v = v->next) {
        if (!v->elements || strcasecmp(v->name, name) != 0)
            continue;
        if (!request)
            return (v->flags & VF_NOCASE) ? v : found;
        if (first)
            fatal_error("0##-I option applied to \"%s\": multiple case-distinctive variables "
                        "already exist: \"%s\" and \"%s\"", name, first->name, v->name);
        first = v;
    }
    return first ? first : found;
}

Variable *var_find(const char *name)
{
    uint16_t h = var_hash(name);
    return find_exact(variable_table[h & (VARIABLE_BUCKETS - 1)], name, h);
}

static VariableElement *copy_elements(Variable *v)
{
    VariableElement *head = nullptr, **tail = &head;
    for (VariableElement *e = v->elements; e; e = e->next) {
        size_t size = sizeof *e;
        if (!(v->flags & VF_INTEGER))
            size += strlen(e->value.text);
        VariableElement *c = (VariableElement *)check_alloc(malloc(size));
        memcpy(c, e, size);
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
    }
    return head;
}

static void make_local(Variable *v, int flags)
{
    ExecContext *c = current_context;
    while (c && !(c->flags & CTX_LOCALS))
        c = c->previous;
    if (!c)
        return;
    for (VariableState *s = c->saved_variables; s; s = s->next)
        if (s->variable == v)
            return;
    VariableState *s = (VariableState *)check_alloc(malloc(sizeof *s));
    *s = VariableState{ c->saved_variables, v, v->flags, v->elements, v->width, v->base };
    c->saved_variables = s;
    if (!(v->flags & (VF_SET_HOOK | VF_READ_HOOK)))
        v->flags &= FLAGS_KEPT_BY_LOCAL;
    if (flags & VL_KEEP_VALUE) {
        v->elements = copy_elements(v);
    } else {
        v->elements = nullptr;
        v->width = 0;
        v->base = 0;
    }
}

Variable *var_lookup(const char *name, int flags)
{
    uint16_t h = var_hash(name);
    Variable **head = &variable_table[h & (VARIABLE_BUCKETS - 1)];
    Variable *v = (flags & VL_NOCASE) ? nullptr : find_exact(*head, name, h);
    if (!v || !v->elements || (flags & VL_NOCASE))
        v = find_nocase(*head, name, flags & VL_NOCASE, v);
    if (!v) {
        v = (Variable *)check_alloc(calloc(1, sizeof *v));
        v->hash = h;
        if (flags & VL_STATIC) {
            v->name = (char *)name;
            v->flags = VF_STATIC_NAME;
        } else {
            v->name = save_string(name);
        }
        v->next = *head;
        *head = v;
    }
    if (flags & VL_SCOPED)
        make_local(v, flags);
    return v;
}

void locals_restore(ExecContext *context)
{
    while (VariableState *s = context->saved_variables) {
        context->saved_variables = s->next;
        Variable *v = s->variable;
        var_free_elements(v);
        v->flags = s->flags;
        v->elements = s->elements;
        v->width = s->width;
        v->base = s->base;
        free(s);
        if (v->flags & (VF_SET_HOOK | VF_MIRROR))
            var_run_hook(v, HOOK_SET);
    }
}

VariableElement *var_element(Variable *v, int32_t index)
{
    for (VariableElement *e = v ? v->elements : nullptr; e && e->index <= index; e = e->next)
        if (e->index == index)
            return e;
    return nullptr;
}

const char *var_text(Variable *v, int32_t index)
{
    if (!v)
        return var_unset_text;
    if (v->flags & VF_READ_HOOK)
        var_run_hook(v, HOOK_READ);
    VariableElement *e = var_element(v, index);
    if (!e)
        return var_unset_text;
    if (v->flags & VF_INTEGER)
        return int_to_text(e->value.number, v->base);
    return e->value.text;
}

VariableElement *element_new_text(int32_t index, const char *text)
{
    size_t n = strlen(text);
    VariableElement *e = (VariableElement *)check_alloc(malloc(sizeof *e + n));
    e->next = nullptr;
    e->index = index;
    memcpy(e->value.text, text, n + 1);
    return e;
}

static VariableElement *element_new_number(int32_t index, int32_t number)
{
    VariableElement *e = (VariableElement *)check_alloc(malloc(sizeof *e));
    e->next = nullptr;
    e->index = index;
    e->value.number = number;
    return e;
}

static void remove_element(Variable *v, int32_t index)
{
    for (VariableElement **p = &v->elements; *p; p = &(*p)->next) {
        if ((*p)->index != index)
            continue;
        VariableElement *gone = *p;
        *p = gone->next;
        free(gone);
        return;
    }
}

// A plain variable's new value that fits in the block of its old one is
// copied over it: the shell sets $_ and loop counters on every command.
enum { PLAIN_REWRITE_EXCLUDED = VF_INTEGER | VF_READONLY | VF_EXPORT | VF_NOCASE | VF_MIRROR |
                                VF_PROTECTED | VF_FORMAT | VF_SET_HOOK | VF_SPECIAL };

static bool rewrite_in_place(Variable *v, int32_t index, const char *text)
{
    if (v->flags & PLAIN_REWRITE_EXCLUDED)
        return false;
    VariableElement *e = var_element(v, index);
    if (!e)
        return false;
    size_t n = strlen(text);
    if (n > strlen(e->value.text))
        return false;
    memmove(e->value.text, text, n + 1);
    if (index == 0 && v->width == 0)
        v->width = (uint16_t)(n > 0xFFFF ? 0xFFFF : n);
    return true;
}

void var_set_text(Variable *v, int32_t index, const char *text)
{
    if (!text) {
        remove_element(v, index);
        if (v->flags & (VF_SET_HOOK | VF_MIRROR))
            var_run_hook(v, HOOK_SET);
        return;
    }
    if (v->flags & VF_INTEGER) {
        var_set_number(v, index, arith_evaluate(text));
        return;
    }
    if (rewrite_in_place(v, index, text))
        return;
    var_store(v, index, element_new_text(index, text));
}

void var_set_number(Variable *v, int32_t index, int32_t number)
{
    if (v->flags & VF_INTEGER)
        var_store(v, index, element_new_number(index, number));
    else if (!rewrite_in_place(v, index, int_to_text(number, 10)))
        var_store(v, index, element_new_text(index, int_to_text(number, 10)));
}

static int refuse(VariableElement *element, const char *format, const char *name)
{
    free(element);
    error_unwind(format, name);
    return 1;
}

int var_store(Variable *v, int32_t index, VariableElement *element)
{
    element->index = index;
    if (restricted_mode && (v->flags & VF_PROTECTED))
        return refuse(element, "1315##%s: restricted", v->name);
    if (v->flags & VF_READONLY)
        return refuse(element, "1316##%s: readonly variable", v->name);
    if (!(v->flags & VF_INTEGER) && (v->flags & VF_FORMAT))
        element = var_format(v, element);
    remove_element(v, index);
    VariableElement **p = &v->elements;
    while (*p && (*p)->index < index)
        p = &(*p)->next;
    element->next = *p;
    *p = element;
    if (!(v->flags & VF_INTEGER) && index == 0 && v->width == 0) {
        size_t n = strlen(element->value.text);
        v->width = (uint16_t)(n > 0xFFFF ? 0xFFFF : n);
    }
    if (v->flags & (VF_SET_HOOK | VF_MIRROR))
        var_run_hook(v, HOOK_SET);
    return 0;
}

// Decimal text with an optional sign and trailing white space; the digits
// wrap modulo 2^32 like every other 32-bit value of the shell.
static int text_number(const char *s, int32_t *out)
{
    const char *p = s;
    while (isspace((unsigned char)*p))
        p++;
    int negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    uint32_t n = 0;
    const char *digits = p;
    while (isdigit((unsigned char)*p))
        n = n * 10 + (uint32_t)(*p++ - '0');
    *out = (int32_t)(negative ? 0u - n : n);
    while (isspace((unsigned char)*p))
        p++;
    if (*s == 0)
        return 0;
    return (*p != 0 || p == digits) ? 1 : 0;
}

int var_get_number(Variable *v, int32_t index, int32_t *out)
{
    if (v->flags & VF_READ_HOOK)
        var_run_hook(v, HOOK_READ);
    VariableElement *e = var_element(v, index);
    *out = 0;
    if (!e)
        return 0;
    if (v->flags & VF_INTEGER) {
        *out = e->value.number;
        return 0;
    }
    return text_number(e->value.text, out);
}

int32_t var_number(Variable *v, int32_t index)
{
    int32_t n;
    if (var_get_number(v, index, &n))
        shell_error("3224##bad number \"%s\"", var_element(v, index)->value.text);
    return n;
}

static int step(Variable *v, int32_t index, uint32_t delta)
{
    int32_t n;
    if (var_get_number(v, index, &n))
        return 1;
    var_set_number(v, index, (int32_t)((uint32_t)n + delta));
    return 0;
}

int var_increment(Variable *v, int32_t index) { return step(v, index, 1); }
int var_decrement(Variable *v, int32_t index) { return step(v, index, 0xFFFFFFFFu); }

void var_free_elements(Variable *v)
{
    while (VariableElement *e = v->elements) {
        v->elements = e->next;
        free(e);
    }
}

void var_unset(Variable *v)
{
    int hooked = v->flags & (VF_SET_HOOK | VF_MIRROR);
    var_free_elements(v);
    v->flags &= FLAGS_KEPT_BY_UNSET;
    v->base = 0;
    v->width = 0;
    if (hooked)
        var_run_hook(v, HOOK_SET);
    if (strcmp(v->name, "IFS") == 0)
        var_set_text(v, 0, " \t\n");
}

void var_reconvert_elements(Variable *v)
{
    VariableElement *old = v->elements;
    v->elements = nullptr;
    while (VariableElement *e = old) {
        old = e->next;
        // The element was written under the other attribute: text now
        // becoming a number, or a number becoming text.
        if (v->flags & VF_INTEGER)
            var_set_text(v, e->index, e->value.text);
        else
            var_set_number(v, e->index, e->value.number);
        free(e);
    }
}

int var_element_count(Variable *v)
{
    int n = 0;
    for (VariableElement *e = v->elements; e; e = e->next)
        n++;
    return n;
}

void var_set_array(Variable *v, char *const *vector)
{
    for (int32_t i = 0; vector[i]; i++)
        var_set_text(v, i, vector[i]);
}

char **var_element_vector(Variable *v)
{
    static char **vector;
    static int held;
    for (int i = 0; i < held; i++)
        free(vector[i]);
    free(vector);
    held = var_element_count(v);
    vector = (char **)check_alloc(malloc((held + 1) * sizeof *vector));
    int i = 0;
    for (VariableElement *e = v->elements; e; e = e->next, i++)
        vector[i] = save_string((v->flags & VF_INTEGER) ? int_to_text(e->value.number, v->base)
                                                        : e->value.text);
    vector[i] = nullptr;
    return vector;
}

void var_array_shift(Variable *v, int n)
{
    for (VariableElement **p = &v->elements; *p;) {
        VariableElement *e = *p;
        if (e->index >= 1 && e->index <= n) {
            *p = e->next;
            free(e);
            continue;
        }
        if (e->index > n)
            e->index -= n;
        p = &e->next;
    }
}

static int by_name(const void *a, const void *b)
{
    return strcmp((*(Variable *const *)a)->name, (*(Variable *const *)b)->name);
}

Variable **var_sorted_list(int all)
{
    size_t n = 0;
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            n++;
    Variable **list = (Variable **)check_alloc(malloc((n + 1) * sizeof *list));
    n = 0;
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            if (all || v->elements)
                list[n++] = v;
    qsort(list, n, sizeof *list, by_name);
    list[n] = nullptr;
    return list;
}

char *int_to_text(int32_t number, int base)
{
    static char buffer[48];
    if (base < 2 || base > 36)
        base = 10;
    char *p = buffer + sizeof buffer;
    *--p = 0;
    uint32_t m = number < 0 ? 0u - (uint32_t)number : (uint32_t)number;
    do {
        *--p = "0123456789abcdefghijklmnopqrstuvwxyz"[m % (uint32_t)base];
        m /= (uint32_t)base;
    } while (m);
    if (number < 0)
        *--p = '-';
    if (base != 10) {
        *--p = '#';
        *--p = (char)('0' + base % 10);
        if (base >= 10)
            *--p = (char)('0' + base / 10);
    }
    return p;
}
