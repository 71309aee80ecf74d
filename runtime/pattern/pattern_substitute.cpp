// Replacing what a shell pattern matches in a string: the first match, the
// longest suffix or prefix, or every match, with \1 to \9 in the replacement
// standing for the sub-matches of that very match.
#include <rt/pattern.h>
#include <stdlib.h>
#include <string.h>

char *string_splice(const char *string, size_t position, size_t cut, const char *insert,
                    size_t insert_length)
{
    size_t len = strlen(string);
    if (position > len)
        position = len;
    if (cut > len - position)
        cut = len - position;
    if (!insert)
        insert_length = 0;
    size_t tail = len - position - cut;
    char *r = (char *)malloc(position + insert_length + tail + 1);
    if (!r)
        return nullptr;
    memcpy(r, string, position);
    memcpy(r + position, insert, insert_length);
    memcpy(r + position + insert_length, string + position + cut, tail + 1);
    return r;
}

static size_t capture_length(const PatternCapture *c)
{
    if (!c->start || !c->last || c->last < c->start)
        return 0;
    return (size_t)(c->last - c->start) + 1;
}

char *expand_submatches(const char *replacement, const PatternCapture *captures)
{
    size_t len = 0;
    for (const char *r = replacement; *r; r++) {
        if (r[0] == '\\' && r[1] >= '1' && r[1] <= '9') {
            len += captures ? capture_length(&captures[r[1] - '1']) : 0;
            r++;
        } else {
            len++;
        }
    }
    char *out = (char *)malloc(len + 1), *o = out;
    if (!out)
        return nullptr;
    for (const char *r = replacement; *r; r++) {
        if (r[0] == '\\' && r[1] >= '1' && r[1] <= '9') {
            if (captures) {
                const PatternCapture *c = &captures[r[1] - '1'];
                size_t n = capture_length(c);
                // An unset capture has a null start, which memcpy may not
                // be handed even for no bytes.
                if (n)
                    memcpy(o, c->start, n);
                o += n;
            }
            r++;
        } else {
            *o++ = *r;
        }
    }
    *o = 0;
    return out;
}

// A growing result of one substitution.
struct SubstBuffer {
    char *data;
    size_t len, cap;
};

static bool subst_put(SubstBuffer *b, const char *s, size_t n)
{
    if (b->len + n + 1 > b->cap) {
        size_t cap = b->cap ? b->cap : 64;
        while (cap < b->len + n + 1)
            cap *= 2;
        char *d = (char *)realloc(b->data, cap);
        if (!d)
            return false;
        b->data = d;
        b->cap = cap;
    }
    memcpy(b->data + b->len, s, n);
    b->len += n;
    b->data[b->len] = 0;
    return true;
}

// Puts the replacement, with the captures of the match, into the buffer.
static bool subst_replace(SubstBuffer *b, const char *replacement, const PatternCapture *caps)
{
    char *r = expand_submatches(replacement, caps);
    if (!r)
        return false;
    bool ok = subst_put(b, r, strlen(r));
    free(r);
    return ok;
}

// The longest piece starting at start (down to end == start when allow_empty)
// that matches; returns its end or null.  An error (2) also gives null and
// sets *failed.
static const char *longest_at(const char *pattern, const char *start, const char *text_end,
                              bool allow_empty, PatternCapture *caps, bool *failed)
{
    for (const char *e = text_end;; e--) {
        if (e == start && !allow_empty)
            return nullptr;
        int r = pattern_match_range(pattern, start, e, 0, caps);
        if (r == 0)
            return e;
        if (r == FNM_ERROR) {
            *failed = true;
            return nullptr;
        }
        if (e == start)
            return nullptr;
    }
}

char *pattern_substitute(const char *string, const char *pattern, const char *replacement,
                         int operation)
{
    if (!string)
        return nullptr;
    if (!pattern || !*pattern)
        pattern = "?";
    if (!replacement)
        replacement = "";
    size_t len = strlen(string);
    const char *end = string + len;
    PatternCapture caps[PATTERN_CAPTURES];
    SubstBuffer b = { nullptr, 0, 0 };
    bool failed = false, found = false;

    switch (operation) {
    case PAT_SUB_FIRST:
        for (const char *s = string; s < end && !found && !failed; s++) {
            const char *e = longest_at(pattern, s, end, true, caps, &failed);
            if (e) {
                found = true;
                failed = !subst_put(&b, string, (size_t)(s - string)) ||
                         !subst_replace(&b, replacement, caps) ||
                         !subst_put(&b, e, (size_t)(end - e));
            }
        }
        break;
    case PAT_SUB_SUFFIX:
        for (const char *s = string; s < end && !found; s++) {
            int r = pattern_match_range(pattern, s, end, 0, caps);
            if (r == FNM_ERROR) {
                failed = true;
                break;
            }
            if (r == 0) {
                found = true;
                failed = !subst_put(&b, string, (size_t)(s - string)) ||
                         !subst_replace(&b, replacement, caps);
            }
        }
        break;
    case PAT_SUB_PREFIX: {
        const char *e = longest_at(pattern, string, end, true, caps, &failed);
        if (e) {
            found = true;
            failed = !subst_replace(&b, replacement, caps) || !subst_put(&b, e, (size_t)(end - e));
        }
        break;
    }
    case PAT_SUB_ALL:
        for (const char *s = string; s < end && !failed;) {
            const char *e = longest_at(pattern, s, end, true, caps, &failed);
            if (!e) {
                failed = failed || !subst_put(&b, s, 1);
                s++;
                continue;
            }
            found = true;
            if (!subst_replace(&b, replacement, caps)) {
                failed = true;
                break;
            }
            if (e == s) {   // an empty match: move on by one character
                failed = !subst_put(&b, s, 1);
                s++;
            } else {
                s = e;
            }
        }
        break;
    default:
        return nullptr;
    }
    if (failed || !found) {
        free(b.data);
        return nullptr;
    }
    if (!b.data)
        return (char *)calloc(1, 1);
    return b.data;
}
