// The recursive walk of word expansion over scanned words: literal text,
// quote marks, parameters with their modifiers, assignments, arithmetic
// and command substitutions, into the classed bytes of the result.
#include "expand.h"
#include <stdlib.h>
#include <string.h>

#define MSG_NOUNSET "1730##%s: no expansion of unset variables"
#define MSG_SUBSTITUTE_INTERNAL "1734##substitute: internal error"
enum { NOUNSET_STATUS = 4 };

void expansion_fail(int status, const char *format, const char *argument)
{
    shell_error(format, argument);
    exit_status = status;
    if (wordexp_mode)
        wordexp_status = status;
    shell_unwind();
}

// The text is made in place over the classed bytes, which are kept aside
// and put back; a short segment keeps them on the stack.
char *segment_text_copy(ExpansionResult *r, uint32_t start, int how)
{
    uint32_t saved_length = r->length;
    size_t n = r->length - start;
    unsigned char local[256];
    unsigned char *copy = n < sizeof local ? local : (unsigned char *)check_alloc(malloc(n + 1));
    memcpy(copy, r->data + start, n);
    copy[n] = 0;
    char *text = expansion_segment_text(r, start, how);
    char *result = save_string(text);
    memcpy(r->data + start, copy, n);
    r->data[saved_length] = 0;
    r->length = saved_length;
    if (copy != local)
        free(copy);
    return expansion_hold(r, result);
}

static void cut_back(ExpansionResult *r, uint32_t to)
{
    r->length = to;
    if (r->data)
        r->data[to] = 0;
}

// Every element of an array or the positional parameters, for $*, $@,
// ${a[*]} and ${a[@]}.  The @ form puts a word end between elements when
// fields are split, so that each stays a word of its own even when IFS
// is empty.
static bool put_elements(Walk *w, ParamRef *ref)
{
    ExpansionResult *r = w->r;
    bool quoted = ref->marker & W_QUOTED;
    if (ref->kind == PK_AT && r->length > 0 && r->data[r->length - 1] == XB_EMPTY_QUOTES)
        cut_back(r, r->length - 1);
    bool any = false;
    uint16_t integer = ref->variable->flags & VF_INTEGER;
    for (VariableElement *e = ref->variable->elements; e; e = e->next) {
        if (e->index < ref->index)
            continue;
        if (any) {
            if (ref->kind == PK_AT && (r->flags & XF_SPLIT)) {
                expansion_put_byte(r, XB_WORD_END);
            } else {
                expansion_put_byte(r, quoted && ref->kind == PK_STAR ? XB_QUOTED : XB_EXPANDED);
                expansion_put_byte(r, (unsigned char)r->ifs_first);
            }
        }
        any = true;
        const char *text = integer ? int_to_text(e->value.number, ref->variable->base)
                                   : e->value.text;
        if (*text)
            expansion_put_text(r, text);
        else if (quoted)
            expansion_put_byte(r, XB_EMPTY_QUOTES);
    }
    return any;
}

static void put_parameter(Walk *w, ParamRef *ref)
{
    ExpansionResult *r = w->r;
    r->marker = ref->marker;
    ref->start = r->length;
    if (!ref->variable) {
        ref->unset = true;
        return;
    }
    if (ref->kind == PK_STAR || ref->kind == PK_AT) {
        if (ref->variable->flags & VF_READ_HOOK)
            var_run_hook(ref->variable, HOOK_READ);
        ref->unset = !put_elements(w, ref);
        return;
    }
    const char *text = var_text(ref->variable, ref->index);
    ref->unset = text_is_unset(text);
    expansion_put_text(r, text);
}

static const char *assignment(Walk *w, const char *name, const char *p)
{
    ExpansionResult *r = w->r;
    int32_t index;
    int kind;
    Variable *v = resolve_parameter(name, (int)(r->flags & (XF_LOCAL | XF_EXPORT)),
                                    VL_KEEP_VALUE, &index, &kind);
    uint32_t start = r->length;
    uint32_t saved_flags = r->flags;
    r->flags |= XF_ASSIGN_VALUE;
    w->word_start = true;
    p = walk_segments(w, p);
    r->flags = saved_flags;
    char *value = segment_text_copy(r, start, 0);
    if (v) {
        if (r->flags & XF_LOCAL)
            var_free_elements(v);
        var_set_text(v, index, value);
        if (option_on(OPT_XTRACE))
            trace_add("%s=%s ", name, value);
    }
    expansion_release(r);
    cut_back(r, w->word_offset);
    return p;
}

static const char *parameter(Walk *w, unsigned char marker, const char *p)
{
    const char *name = p;
    p += strlen(p) + 1;
    unsigned char next = (unsigned char)*p;
    if (next == W_ASSIGN)
        return assignment(w, name, p + 1);
    ParamRef ref = {};
    ref.name = name;
    ref.marker = marker;
    ref.variable = resolve_parameter(name, 0, 0, &ref.index, &ref.kind);
    put_parameter(w, &ref);
    bool modifier = modifier_byte(next);
    if (ref.unset && option_on(OPT_NOUNSET) && !(modifier && (next & 0x0F) == MOD_ERROR))
        expansion_fail(NOUNSET_STATUS, MSG_NOUNSET, name);
    if (!modifier)
        return p;
    return apply_modifier(w, &ref, next, p + 1);
}

static const char *literal(Walk *w, unsigned char marker, const char *p)
{
    ExpansionResult *r = w->r;
    r->marker = marker;
    const char *text = p;
    p += strlen(p) + 1;
    bool at_start = w->word_start;
    w->word_start = false;
    if ((r->flags & XF_TILDE) && !(marker & W_QUOTED))
        text = expand_tilde_text(w, text, at_start);
    expansion_put_text(r, text);
    return p;
}

static const char *arithmetic(Walk *w, unsigned char marker, const char *p)
{
    ExpansionResult *r = w->r;
    uint32_t start = r->length;
    p = walk_segments(w, p);
    char *expression = segment_text_copy(r, start, 0);
    cut_back(r, start);
    int32_t value = arith_evaluate(expression);
    expansion_release(r);
    r->marker = marker;
    expansion_put_text(r, int_to_text(value, 10));
    return p;
}

const char *walk_segments(Walk *w, const char *p)
{
    ExpansionResult *r = w->r;
    for (;;) {
        unsigned char marker = (unsigned char)*p++;
        switch (marker & 0x0F) {
        case 0x00:
        case W_END_PART:
            if (r->data)
                r->data[r->length] = 0;
            return marker ? p : p - 1;
        case W_QUOTE_MARK & 0x0F:
            expansion_put_byte(r, XB_EMPTY_QUOTES);
            w->word_start = false;
            break;
        case W_END_WORD:
            expansion_put_byte(r, XB_WORD_END);
            w->word_start = true;
            w->word_offset = r->length;
            break;
        case W_LITERAL:
        case W_OPERAND_LITERAL:
            p = literal(w, marker, p);
            break;
        case W_ARITH:
            w->word_start = false;
            p = arithmetic(w, marker, p);
            break;
        case W_BACKQUOTE:
        case W_COMMAND_SUB:
            w->word_start = false;
            p = command_substitution(w, marker, p);
            break;
        case W_PARAM:
            w->word_start = false;
            p = parameter(w, marker, p);
            break;
        default:
            fatal_error(MSG_SUBSTITUTE_INTERNAL);
        }
    }
}

const char *substitute(ExpansionResult *r, const char *position, SyntaxNode **trees)
{
    Walk w = { r, trees, true, r->length };
    return walk_segments(&w, position);
}
