// The shell pattern matcher: a backtracking walk over the pattern text
// itself (nothing is compiled), with bracket expressions, the groups
// @( ) ?( ) *( ) +( ) !( ) with "|" and "&", plain parentheses as capture
// markers and \1 to \9 as back-references.
#include <rt/pattern.h>
#include <ctype.h>
#include <rt/locale.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Internal result: the match went deeper than PATTERN_MAX_DEPTH.  It ends
// every loop on its way up, like an error, and the caller sees no match.
constexpr int PAT_TOO_DEEP = 3;

struct PatternState {
    const char *open[PATTERN_CAPTURES];    // the first nine "(" of the pattern
    const char *close[PATTERN_CAPTURES];   // the ")" closing each of them
    PatternCapture cap[PATTERN_CAPTURES];
    const char *text_start;
    int depth;
};

// A snapshot of every capture, taken before a try that may set some of them,
// so that a failed branch leaves no trace.
struct CaptureSnapshot {
    PatternCapture cap[PATTERN_CAPTURES];
};

inline void take(const PatternState *s, CaptureSnapshot *snap)
{
    memcpy(snap->cap, s->cap, sizeof snap->cap);
}

inline void restore(PatternState *s, const CaptureSnapshot *snap)
{
    memcpy(s->cap, snap->cap, sizeof s->cap);
}

// Folding maps what the locale's class table calls upper case to its
// lower-case partner.
inline unsigned char fold(unsigned char c, int flags)
{
    return ((flags & FNM_CASEFOLD) && (ctype_table[c + 1] & CT_UPPER)) ? case_table[c] : c;
}

// The upper-case partner of a folded character (itself when it has none).
inline unsigned char unfold(unsigned char c)
{
    return (ctype_table[c + 1] & CT_LOWER) ? case_table[c] : c;
}

inline bool is_group_char(char c)
{
    return c == '@' || c == '*' || c == '?' || c == '+' || c == '!';
}

// Every "(" and ")" counts, escaped or inside brackets alike: this is the
// same rule by which groups are numbered, so numbers and ends agree.
const char *group_close(const char *open, const char *pend)
{
    int depth = 0;
    for (const char *p = open; p < pend; p++) {
        if (*p == '(')
            depth++;
        else if (*p == ')' && --depth == 0)
            return p;
    }
    return nullptr;
}

// Next "|" or "&" (whichever is in sep) at depth 0 of [p, end), or end.
const char *next_separator(const char *p, const char *end, const char *seps)
{
    int depth = 0;
    for (; p < end; p++) {
        if (*p == '(')
            depth++;
        else if (*p == ')')
            depth--;
        else if (depth == 0 && strchr(seps, *p) && *p)
            return p;
    }
    return end;
}

int group_number(const PatternState *s, const char *open)
{
    for (int i = 0; i < PATTERN_CAPTURES; i++)
        if (s->open[i] == open)
            return i + 1;
    return 0;
}

int close_number(const PatternState *s, const char *close)
{
    for (int i = 0; i < PATTERN_CAPTURES; i++)
        if (s->close[i] == close)
            return i + 1;
    return 0;
}

void number_groups(PatternState *s, const char *p, const char *pend)
{
    // Only the numbers of open groups up to the ninth matter; deeper ones
    // are counted so that every ")" still closes its own "(".
    int stack[PATTERN_CAPTURES], top = 0, deeper = 0, next = 0;
    for (; p < pend; p++) {
        if (*p == '(') {
            int n = next++;
            if (n < PATTERN_CAPTURES) {
                s->open[n] = p;
                if (deeper == 0) {
                    stack[top++] = n;
                    continue;
                }
            }
            deeper++;
        } else if (*p == ')') {
            if (deeper > 0)
                deeper--;
            else if (top > 0)
                s->close[stack[--top]] = p;
        }
    }
}

// The locale's class number of a "[:name:]" name of len bytes; 0 when unknown.
int class_of(const char *name, size_t len)
{
    char buf[16];
    if (len >= sizeof buf)
        return 0;
    memcpy(buf, name, len);
    buf[len] = 0;
    return class_number(buf);
}

// The "[x.]" / "[:name:]" / "[=x=]" forms: p points at the inner delimiter.
// Returns the position of the closing "]" or null when there is none.
const char *bracket_item_end(const char *p, const char *pend)
{
    char d = *p;
    for (const char *q = p + 1; q + 1 < pend; q++)
        if (q[0] == d && q[1] == ']')
            return q;
    return nullptr;
}

enum class Bracket { NoMatch, Match, Invalid };

// Matches the text character c against the bracket expression at p ("[").
// *after receives the pattern position after the closing "]".  Under case
// folding both the text and the members compare folded: a member x matches
// when fold(x) == fold(c), so ranges and classes test c and its upper case.
Bracket bracket(const char *p, const char *pend, unsigned char c, int flags, const char **after)
{
    bool folding = (flags & FNM_CASEFOLD) != 0;
    c = fold(c, flags);
    unsigned char cu = folding ? unfold(c) : c;
    p++;
    bool negate = false;
    if (p < pend && *p == '!') {
        negate = true;
        p++;
    }
    bool matched = false, first = true;
    for (;;) {
        if (p >= pend)
            return Bracket::Invalid;
        unsigned char ch = (unsigned char)*p;
        if (ch == ']' && !first)
            break;
        first = false;
        if (ch == '[' && p + 1 < pend && (p[1] == ':' || p[1] == '=' || p[1] == '.')) {
            const char *end = bracket_item_end(p + 1, pend);
            if (end) {
                const char *name = p + 2;
                size_t len = (size_t)(end - name);
                p = end + 2;
                if (end[0] == ':') {
                    int k = class_of(name, len);
                    if (!k)
                        return Bracket::Invalid;
                    if (class_test(c, k) || class_test(cu, k))
                        matched = true;
                    if (p < pend && *p == '-' && p + 1 < pend && p[1] != ']')
                        return Bracket::Invalid;   // a range needs a start character
                    continue;
                }
                if (len != 1)
                    return Bracket::Invalid;
                unsigned char x = (unsigned char)name[0];
                if (end[0] == '=') {
                    if (fold(x, flags) == c)
                        matched = true;
                    if (p < pend && *p == '-' && p + 1 < pend && p[1] != ']')
                        return Bracket::Invalid;
                    continue;
                }
                ch = x;          // a collating symbol [.x.] is the character x
                p = end + 1;     // and may start a range, tested below
            }
        }
        p++;
        unsigned char lo = ch, hi = ch;
        if (p + 1 < pend && *p == '-' && p[1] != ']') {
            const char *q = p + 1;
            if (q[0] == '[' && q + 1 < pend && q[1] == '.') {
                const char *end = bracket_item_end(q + 1, pend);
                if (!end || end - (q + 2) != 1)
                    return Bracket::Invalid;
                hi = (unsigned char)q[2];
                p = end + 2;
            } else {
                hi = (unsigned char)*q;
                p = q + 1;
            }
            if (lo > hi)
                return Bracket::Invalid;
        }
        if ((c >= lo && c <= hi) || (cu >= lo && cu <= hi))
            matched = true;
    }
    *after = p + 1;
    return matched != negate ? Bracket::Match : Bracket::NoMatch;
}

int backtrack(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
              int flags);

// Does the piece [t, w) match some alternative of the group (open, close)?
// A conjunction needs every part to match the same piece.  On no match the
// captures are as in *opened.
int piece_matches(PatternState *s, const char *open, const char *close, const char *t,
                  const char *w, int flags, const CaptureSnapshot *opened)
{
    for (const char *alt = open + 1; alt <= close;) {
        const char *alt_end = next_separator(alt, close, "|");
        bool all = true;
        for (const char *part = alt; part <= alt_end;) {
            const char *part_end = next_separator(part, alt_end, "&");
            int r = backtrack(s, part, part_end, t, w, flags);
            if (r > FNM_NOMATCH)
                return r;
            if (r != 0) {
                all = false;
                break;
            }
            part = part_end + 1;
        }
        if (all)
            return 0;
        restore(s, opened);
        alt = alt_end + 1;
    }
    return FNM_NOMATCH;
}

// A pattern group at p (the group character; "(" follows).  again is set for
// a further repetition of "*" or "+": no empty piece, and the capture keeps
// the start of the first repetition.  Every failed try puts the captures back.
int group_body(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
               int flags, bool again);

int group(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
          int flags, bool again)
{
    if (++s->depth > PATTERN_MAX_DEPTH) {
        s->depth--;
        return PAT_TOO_DEEP;
    }
    int r = group_body(s, p, pend, t, tend, flags, again);
    s->depth--;
    return r;
}

int group_body(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
               int flags, bool again)
{
    char kind = *p;
    const char *open = p + 1;
    const char *close = group_close(open, pend);
    if (!close)
        return FNM_NOMATCH;
    const char *rest = close + 1;
    int n = group_number(s, open);
    PatternCapture *cap = n ? &s->cap[n - 1] : nullptr;
    CaptureSnapshot entry;
    take(s, &entry);

    // The empty case first.  For "!" the empty piece must itself fail every
    // alternative, which its loop below checks.
    if (!again && (kind == '*' || kind == '?')) {
        int r = backtrack(s, rest, pend, t, tend, flags);
        if (r != FNM_NOMATCH)
            return r;
    }

    if (cap && !(cap->start && !cap->last))
        cap->start = t;
    if (cap)
        cap->last = nullptr;
    CaptureSnapshot opened;
    take(s, &opened);

    if (kind == '!') {
        for (const char *w = t; w <= tend; w++) {
            int r = piece_matches(s, open, close, t, w, flags, &opened);
            restore(s, &opened);
            if (r > FNM_NOMATCH)
                return r;
            if (r == 0)
                continue;
            if (cap)
                cap->last = w - 1;
            r = backtrack(s, rest, pend, w, tend, flags);
            if (r != FNM_NOMATCH)
                return r;
            restore(s, &opened);
        }
        restore(s, &entry);
        return FNM_NOMATCH;
    }

    // "@" and "+" also take an empty piece when an alternative is empty
    // ("@(|x)" matches the empty text); a repetition never follows an empty
    // piece, so "*(|x)" cannot loop.
    bool repeats = kind == '*' || kind == '+';
    for (const char *w = (!again && (kind == '@' || kind == '+')) ? t : t + 1; w <= tend; w++) {
        int r = piece_matches(s, open, close, t, w, flags, &opened);
        if (r > FNM_NOMATCH)
            return r;
        if (r != 0)
            continue;
        if (cap)
            cap->last = w - 1;
        r = backtrack(s, rest, pend, w, tend, flags);
        if (r != FNM_NOMATCH)
            return r;
        if (repeats && w > t && w < tend) {
            if (cap)
                cap->last = nullptr;
            r = group(s, p, pend, w, tend, flags, true);
            if (r != FNM_NOMATCH)
                return r;
        }
        restore(s, &opened);
    }
    restore(s, &entry);
    return FNM_NOMATCH;
}

inline bool at_leading_period(const PatternState *s, const char *t, const char *tend, int flags)
{
    if (!(flags & FNM_PERIOD) || t >= tend || *t != '.')
        return false;
    return t == s->text_start || ((flags & FNM_PATHNAME) && t[-1] == '/');
}

// Walks the pattern [p, pend) over the text [t, tend).  Plain characters are
// matched in a loop; "*", groups and capture markers recurse on the rest.
int backtrack(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
              int flags)
{
    if (++s->depth > PATTERN_MAX_DEPTH) {
        s->depth--;
        return PAT_TOO_DEEP;
    }
    int result = FNM_NOMATCH;
    for (;;) {
        if (p >= pend) {
            result = t == tend ? 0 : FNM_NOMATCH;
            break;
        }
        char pc = *p;
        // A leading period is matched only by a period in the pattern.
        if ((pc == '*' || pc == '?' || pc == '[') && at_leading_period(s, t, tend, flags))
            break;
        if (is_group_char(pc) && p + 1 < pend && p[1] == '(') {
            result = group(s, p, pend, t, tend, flags, false);
            break;
        }
        if (pc == '(') {
            int n = group_number(s, p);
            if (!n) {
                p++;
                continue;
            }
            PatternCapture saved = s->cap[n - 1];
            s->cap[n - 1].start = t;
            s->cap[n - 1].last = nullptr;
            result = backtrack(s, p + 1, pend, t, tend, flags);
            if (result != 0)
                s->cap[n - 1] = saved;
            break;
        }
        if (pc == ')') {
            int n = close_number(s, p);
            if (!n || !s->cap[n - 1].start) {
                p++;
                continue;
            }
            const char *saved = s->cap[n - 1].last;
            s->cap[n - 1].last = t - 1;
            result = backtrack(s, p + 1, pend, t, tend, flags);
            if (result != 0)
                s->cap[n - 1].last = saved;
            break;
        }
        if (pc == '?') {
            if (t >= tend || ((flags & FNM_PATHNAME) && *t == '/'))
                break;
            p++;
            t++;
            continue;
        }
        if (pc == '*') {
            while (p < pend && *p == '*' && !(p + 1 < pend && p[1] == '('))
                p++;
            if (p >= pend) {
                // A trailing star takes the rest, unless a "/" is in the way.
                result = 0;
                if (flags & FNM_PATHNAME)
                    for (const char *u = t; u < tend; u++)
                        if (*u == '/')
                            result = FNM_NOMATCH;
                break;
            }
            // With a plain character next, only positions holding it can match.
            int next = -1;
            if (!strchr("*?[\\()@+!", *p))
                next = fold((unsigned char)*p, flags);
            for (const char *u = t; u <= tend; u++) {
                if (next < 0 || (u < tend && fold((unsigned char)*u, flags) == next)) {
                    int r = backtrack(s, p, pend, u, tend, flags);
                    if (r != FNM_NOMATCH) {
                        result = r;
                        break;
                    }
                }
                if (u < tend && (flags & FNM_PATHNAME) && *u == '/')
                    break;
            }
            break;
        }
        if (pc == '[') {
            if (t >= tend || ((flags & FNM_PATHNAME) && *t == '/'))
                break;
            const char *after;
            if (bracket(p, pend, (unsigned char)*t, flags, &after) != Bracket::Match)
                break;
            p = after;
            t++;
            continue;
        }
        if (pc == '\\' && !(flags & FNM_NOESCAPE)) {
            if (p + 1 >= pend)
                break;
            char e = p[1];
            int n = e - '0';
            if (n >= 1 && n <= 9 && s->cap[n - 1].start && s->cap[n - 1].last) {
                const char *c = s->cap[n - 1].start, *last = s->cap[n - 1].last;
                bool same = true;
                for (; c <= last; c++, t++)
                    if (t >= tend || fold((unsigned char)*c, flags) != fold((unsigned char)*t, flags)) {
                        same = false;
                        break;
                    }
                if (!same)
                    break;
                p += 2;
                continue;
            }
            if (t >= tend || fold((unsigned char)e, flags) != fold((unsigned char)*t, flags))
                break;
            p += 2;
            t++;
            continue;
        }
        if (t >= tend || fold((unsigned char)pc, flags) != fold((unsigned char)*t, flags))
            break;
        p++;
        t++;
    }
    s->depth--;
    return result;
}

} // namespace

int pattern_match_range(const char *pattern, const char *text, const char *text_end, int flags,
                        PatternCapture *captures)
{
    if (!pattern || !text)
        return FNM_ERROR;
    // The state is small and lives for one match: it sits on the stack, so
    // matching allocates nothing.
    PatternState state;
    memset(&state, 0, sizeof state);
    PatternState *s = &state;
    if (!getenv("DUALCASE"))
        flags |= FNM_CASEFOLD;
    const char *pend = pattern + strlen(pattern);
    number_groups(s, pattern, pend);
    s->text_start = text;
    int r = backtrack(s, pattern, pend, text, text_end, flags);
    if (r == PAT_TOO_DEEP)
        r = FNM_NOMATCH;
    if (captures)
        memcpy(captures, s->cap, sizeof s->cap);
    return r;
}

int pattern_match(const char *pattern, const char *text, int flags, PatternCapture *captures)
{
    if (!text)
        return FNM_ERROR;
    return pattern_match_range(pattern, text, text + strlen(text), flags, captures);
}

int pattern_match_captures(const char *pattern, const char *text, PatternCapture *captures,
                           int flags)
{
    return pattern_match(pattern, text, flags, captures);
}

int pattern_match_prefix(const char *pattern, const char *text, size_t length,
                         PatternCapture *captures, int flags)
{
    if (!text)
        return FNM_ERROR;
    return pattern_match_range(pattern, text, text + length, flags, captures);
}

int fnmatch(const char *pattern, const char *string, int flags)
{
    return pattern_match(pattern, string, flags, nullptr);
}
