// The ${name<op>word} modifiers: defaults, alternates, assignment and
// errors; prefix and suffix removal; pattern replacement; substrings.
#include "expand.h"
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <rt/pattern.h>

#define MSG_NULL_OR_UNSET "1732##%s: parameter null or not set"
#define MSG_CANNOT_ASSIGN "1731##%s: cannot assign"
#define MSG_REPLACE_INTERNAL "0##parameter replace: internal error"
#define MSG_MISSING_NUMBER "0##missing number after \"%s:\""

enum { TEXT_PLAIN = 0, TEXT_PATTERN = 4 };

static unsigned char skip_byte(const char *p) { return (unsigned char)*p; }

// The position after one segment; nested parts are skipped whole.
static const char *skip_segment(const char *p)
{
    unsigned char m = skip_byte(p++);
    switch (m & 0x0F) {
    case W_LITERAL:
    case W_OPERAND_LITERAL:
    case W_BACKQUOTE:
        return p + strlen(p) + 1;
    case W_COMMAND_SUB:
        return p + 1;
    case W_ARITH:
        return skip_operand(p);
    case W_PARAM: {
        p += strlen(p) + 1;
        unsigned char next = skip_byte(p);
        if (next == W_ASSIGN)
            return skip_operand(p + 1);
        return modifier_byte(next) ? skip_operand(p + 1) : p;
    }
    default:
        return p;
    }
}

const char *skip_operand(const char *p)
{
    while (*p && skip_byte(p) != W_END_PART && skip_byte(p) != W_END_WORD)
        p = skip_segment(p);
    return skip_byte(p) == W_END_PART ? p + 1 : p;
}

int word_is_quoted(const char *word)
{
    for (const char *p = word; *p && skip_byte(p) != W_END_WORD;) {
        unsigned char m = skip_byte(p);
        if (m & W_QUOTED)
            return 1;
        if (m == W_END_PART) {
            p++;
            continue;
        }
        if ((m & 0x0F) == W_PARAM || (m & 0x0F) == W_ARITH) {
            // a nested operand may hold the quoting
            const char *q = p + 1;
            if ((m & 0x0F) == W_PARAM) {
                q += strlen(q) + 1;
                if (modifier_byte(skip_byte(q)) || skip_byte(q) == W_ASSIGN)
                    q++;
                else
                    q = nullptr;
            }
            if (q && word_is_quoted(q))
                return 1;
        }
        p = skip_segment(p);
    }
    return 0;
}

// The lengths of text a pattern can match, where a quick scan can tell:
// each ordinary or escaped character and each "?" is one character, a "*"
// any number.  Brackets and groups are left to the matcher (any length).
struct MatchLengths {
    size_t least;
    bool fixed;   // exactly least characters
};

static MatchLengths match_lengths(const char *pattern)
{
    MatchLengths m = { 0, true };
    for (const char *p = pattern; *p; p++) {
        if (*p == '[' || *p == '(' || *p == ')')
            return { 0, false };
        if (*p == '*') {
            m.fixed = false;
            continue;
        }
        if (*p == '\\' && p[1])
            p++;
        m.least++;
    }
    return m;
}

static bool matches_range(const char *pattern, const char *from, const char *to)
{
    return pattern_match_range(pattern, from, to, 0, nullptr) == 0;
}

// Only lengths the pattern can match are tried: one for a pattern of fixed
// length, none below its least length.
void prefix_suffix_remove(char *value, const char *pattern, int modifier)
{
    size_t n = strlen(value);
    MatchLengths m = match_lengths(pattern);
    if (m.least > n)
        return;
    size_t lo = m.least, hi = m.fixed ? m.least : n;
    bool prefix = modifier == MOD_PREFIX || modifier == MOD_LONG_PREFIX;
    bool shortest = modifier == MOD_PREFIX || modifier == MOD_SUFFIX;
    for (size_t k = 0; k <= hi - lo; k++) {
        size_t len = shortest ? lo + k : hi - k;
        if (prefix && matches_range(pattern, value, value + len)) {
            memmove(value, value + len, n - len + 1);
            return;
        }
        if (!prefix && matches_range(pattern, value + n - len, value + n)) {
            value[n - len] = 0;
            return;
        }
    }
}

// The parameter's value as text, and the buffer cut back to where it began.
static char *take_value(ExpansionResult *r, ParamRef *ref)
{
    char *value = segment_text_copy(r, ref->start, TEXT_PLAIN);
    r->length = ref->start;
    r->data[r->length] = 0;
    return value;
}

// The operand expanded and taken as text; the buffer is cut back.
static char *take_operand(Walk *w, const char **p, int how)
{
    ExpansionResult *r = w->r;
    uint32_t start = r->length;
    *p = walk_segments(w, *p);
    char *text = segment_text_copy(r, start, how);
    r->length = start;
    if (r->data)
        r->data[start] = 0;
    return text;
}

static void put_value(Walk *w, ParamRef *ref, const char *text)
{
    w->r->marker = ref->marker;
    expansion_put_text(w->r, text);
}

static const char *test_family(Walk *w, ParamRef *ref, unsigned char modifier, const char *p)
{
    ExpansionResult *r = w->r;
    bool colon = modifier & MOD_COLON;
    bool test = ref->unset || (colon && r->length == ref->start);
    unsigned char op = modifier & (unsigned char)~MOD_COLON;
    bool use = op == MOD_ALTERNATE ? !test : test;
    if (!use)
        return skip_operand(p);
    r->length = ref->start;
    if (r->data)
        r->data[r->length] = 0;
    uint32_t start = r->length;
    p = walk_segments(w, p);
    if (op == MOD_ERROR) {
        char *text = segment_text_copy(r, start, TEXT_PLAIN);
        if (*text)
            expansion_fail(1, "%s", text);
        expansion_fail(1, MSG_NULL_OR_UNSET, ref->name);
    }
    if (op == MOD_ASSIGN) {
        if (ref->variable == special_parameter_var || !ref->variable)
            expansion_fail(1, MSG_CANNOT_ASSIGN, ref->name);
        char *text = segment_text_copy(r, start, TEXT_PLAIN);
        var_set_text(ref->variable, ref->index, text);
        expansion_release(r);
    }
    return p;
}

static const char *remove_family(Walk *w, ParamRef *ref, unsigned char modifier, const char *p)
{
    char *value = take_value(w->r, ref);
    char *pattern = take_operand(w, &p, TEXT_PATTERN);
    prefix_suffix_remove(value, pattern, modifier);
    put_value(w, ref, value);
    expansion_release(w->r);
    expansion_release(w->r);
    return p;
}

// A quoted character of the replacement reaches us behind a backslash;
// only a backslash before a digit (a sub-match) stays for the matcher.
static void plain_replacement(char *s)
{
    char *out = s;
    for (char *p = s; *p; p++) {
        if (*p == '\\' && p[1] && !isdigit((unsigned char)p[1]))
            p++;
        else if (*p == '\\' && p[1])
            *out++ = *p++;
        *out++ = *p;
    }
    *out = 0;
}

static const char *replace_family(Walk *w, ParamRef *ref, unsigned char modifier, const char *p)
{
    int operation = modifier & 0x30;
    if ((modifier & 0x0F) != MOD_REPLACE)
        fatal_error(MSG_REPLACE_INTERNAL);
    char *value = take_value(w->r, ref);
    char *operand = take_operand(w, &p, TEXT_PATTERN);
    // Inside double quotes every character of the operand is quoted, the
    // separating slash too: there a quoted slash separates as well.
    bool quoted = ref->marker & W_QUOTED;
    char *slash = operand;
    size_t cut = 1;
    while (*slash && *slash != '/') {
        if (*slash == '\\' && slash[1] == '/' && quoted) {
            cut = 2;
            break;
        }
        if (*slash == '\\' && slash[1])
            slash++;
        slash++;
    }
    const char *replacement = "";
    if (*slash) {
        *slash = 0;
        replacement = slash + cut;
        plain_replacement(slash + cut);
    }
    char *result = pattern_substitute(value, operand, replacement, operation);
    put_value(w, ref, result ? result : value);
    free(result);
    expansion_release(w->r);
    expansion_release(w->r);
    return p;
}

static int32_t evaluate_number(const char *text)
{
    errno = 0;
    return arith_evaluate(text);
}

static const char *substring(Walk *w, ParamRef *ref, const char *p)
{
    char *value = take_value(w->r, ref);
    char *operand = take_operand(w, &p, TEXT_PLAIN);
    char *colon = strchr(operand, ':');
    if (colon)
        *colon = 0;
    size_t n = strlen(value);
    int32_t offset = evaluate_number(operand);
    size_t start = offset < 0 ? 0 : (size_t)offset;
    size_t end = n;
    if (colon) {
        if (colon[1] == 0)
            expansion_fail(1, MSG_MISSING_NUMBER, operand);
        int32_t length = evaluate_number(colon + 1);
        end = length < 0 ? start : start + (size_t)length;
    }
    if (end > n)
        end = n;
    if (start > end)
        start = end;
    value[end] = 0;
    put_value(w, ref, value + start);
    expansion_release(w->r);
    expansion_release(w->r);
    return p;
}

const char *apply_modifier(Walk *w, ParamRef *ref, unsigned char modifier, const char *p)
{
    switch (modifier & 0x0F) {
    case MOD_ERROR:
        return test_family(w, ref, modifier, p);
    case MOD_PREFIX:
        return remove_family(w, ref, modifier, p);
    case MOD_REPLACE:
        return replace_family(w, ref, modifier, p);
    case MOD_SUBSTRING & 0x0F:
        return substring(w, ref, p);
    }
    fatal_error("1734##substitute: internal error");
}
