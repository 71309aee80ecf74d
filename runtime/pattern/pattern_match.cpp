// The shell pattern matcher: a backtracking walk over the pattern text
// itself (nothing is compiled), with bracket expressions, the groups
// @( ) ?( ) *( ) +( ) !( ) with "|" and "&", plain parentheses as capture
// markers and \1 to \9 as back-references.
#include <rt/pattern.h>
#include <ctype.h>
#include <rt/locale.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Internal result: the match went deeper than PATTERN_MAX_DEPTH.  It ends
// every loop on its way up, like an error, and the caller sees no match.
constexpr int PAT_TOO_DEEP = 3;

// A walk that has failed once from some (pattern position, text range)
// fails again from there: without back-references nothing else it reads
// can differ, and a failed walk leaves the captures as it found them.
// Remembering those failures keeps a star group such as "*(*)x" from
// retrying every split of the text, which takes time exponential in its
// length.  The table is set up only once a match has made many walks, so
// ordinary matches allocate nothing.
struct FailedWalk {
    uint32_t where;    // pattern offset, with the kind of walk in the top bits
    uint32_t pend;     // pattern offset of the end of the walked part
    uint32_t t;        // text offsets of the start and end
    uint32_t tend;
};

enum WalkKind : uint32_t { WALK_REST = 0, WALK_GROUP = 1u << 30, WALK_GROUP_AGAIN = 2u << 30 };

// A native build may start the table at once, to check it against the
// plain walk.
#ifndef PATTERN_MEMO_AFTER_WALKS
#define PATTERN_MEMO_AFTER_WALKS 512
#endif
constexpr int MEMO_AFTER_WALKS = PATTERN_MEMO_AFTER_WALKS;
constexpr uint32_t MEMO_FIRST_SLOTS = 1u << 10;
constexpr uint32_t MEMO_MAX_SLOTS = 1u << 20;   // 16 MB; past it the table starts afresh
constexpr uint32_t MEMO_EMPTY = 0xFFFFFFFFu;

struct FailureMemo {
    FailedWalk *slots;   // open addressing; where == MEMO_EMPTY marks a free slot
    uint32_t size;       // a power of two
    uint32_t used;
    bool full;           // the table may grow no further
};

struct PatternState {
    const char *open[PATTERN_CAPTURES];    // the first nine "(" of the pattern
    const char *close[PATTERN_CAPTURES];   // the ")" closing each of them
    PatternCapture cap[PATTERN_CAPTURES];
    const char *text_start;
    const char *pattern;
    int depth;
    bool memo_allowed;                     // the pattern has no back-reference
    int walks;                             // counted until the table is set up
    unsigned long calls;                   // walks begun, for the cost of a failure
    FailureMemo memo;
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

inline uint32_t memo_hash(const FailedWalk &k)
{
    uint32_t h = k.where * 0x9E3779B1u;
    h = (h ^ k.pend) * 0x85EBCA77u;
    h = (h ^ k.t) * 0xC2B2AE3Du;
    h = (h ^ k.tend) * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

inline bool same_walk(const FailedWalk &a, const FailedWalk &b)
{
    return a.where == b.where && a.pend == b.pend && a.t == b.t && a.tend == b.tend;
}

FailedWalk walk_key(const PatternState *s, uint32_t kind, const char *p, const char *pend,
                    const char *t, const char *tend)
{
    return FailedWalk{kind | (uint32_t)(p - s->pattern), (uint32_t)(pend - s->pattern),
                      (uint32_t)(t - s->text_start), (uint32_t)(tend - s->text_start)};
}

bool memo_alloc(FailureMemo *m, uint32_t size)
{
    FailedWalk *slots = (FailedWalk *)malloc((size_t)size * sizeof(FailedWalk));
    if (!slots)
        return false;
    for (uint32_t i = 0; i < size; i++)
        slots[i].where = MEMO_EMPTY;
    FailedWalk *old = m->slots;
    uint32_t old_size = m->size;
    m->slots = slots;
    m->size = size;
    for (uint32_t i = 0; i < old_size; i++) {
        if (old[i].where == MEMO_EMPTY)
            continue;
        uint32_t j = memo_hash(old[i]) & (size - 1);
        while (slots[j].where != MEMO_EMPTY)
            j = (j + 1) & (size - 1);
        slots[j] = old[i];
    }
    free(old);
    return true;
}

// Counts one walk; true when the table is in use.
bool memo_active(PatternState *s)
{
    if (s->memo.slots)
        return true;
    if (!s->memo_allowed || ++s->walks < MEMO_AFTER_WALKS)
        return false;
    if (!memo_alloc(&s->memo, MEMO_FIRST_SLOTS)) {
        s->memo_allowed = false;
        return false;
    }
    return true;
}

bool memo_failed(const FailureMemo *m, const FailedWalk &k)
{
    for (uint32_t j = memo_hash(k) & (m->size - 1); m->slots[j].where != MEMO_EMPTY;
         j = (j + 1) & (m->size - 1))
        if (same_walk(m->slots[j], k))
            return true;
    return false;
}

void memo_record(FailureMemo *m, const FailedWalk &k)
{
    if (2 * (m->used + 1) > m->size) {
        // At the bound (or out of memory) the table starts afresh: what it
        // forgets costs time again, never a wrong answer.
        if (m->full || m->size >= MEMO_MAX_SLOTS || !memo_alloc(m, m->size * 2)) {
            m->full = true;
            for (uint32_t i = 0; i < m->size; i++)
                m->slots[i].where = MEMO_EMPTY;
            m->used = 0;
        }
    }
    uint32_t j = memo_hash(k) & (m->size - 1);
    while (m->slots[j].where != MEMO_EMPTY)
        j = (j + 1) & (m->size - 1);
    m->slots[j] = k;
    m->used++;
}

// Whether the pattern may hold a back-reference: any backslash before a
// digit 1 to 9 counts, escaped or in brackets alike, which errs on the
// side of not remembering.
bool may_back_reference(const char *p, const char *pend, int flags)
{
    if (flags & FNM_NOESCAPE)
        return false;
    for (; p + 1 < pend; p++)
        if (p[0] == '\\' && p[1] >= '1' && p[1] <= '9')
            return true;
    return false;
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

// One walk of the given kind under the depth bound and the table of failed
// walks: run() is not tried again where the same walk already failed.  A
// failure that needed no further walk is as cheap to find again as to look
// up; keeping only the others leaves room for those that count.
template <typename Run>
int remembered(PatternState *s, uint32_t kind, const char *p, const char *pend, const char *t,
               const char *tend, Run run)
{
    if (++s->depth > PATTERN_MAX_DEPTH) {
        s->depth--;
        return PAT_TOO_DEEP;
    }
    bool memo = memo_active(s);
    FailedWalk key;
    if (memo) {
        key = walk_key(s, kind, p, pend, t, tend);
        if (memo_failed(&s->memo, key)) {
            s->depth--;
            return FNM_NOMATCH;
        }
    }
    unsigned long before = ++s->calls;
    int r = run();
    if (memo && r == FNM_NOMATCH && s->calls != before)
        memo_record(&s->memo, key);
    s->depth--;
    return r;
}

int group(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
          int flags, bool again)
{
    return remembered(s, again ? WALK_GROUP_AGAIN : WALK_GROUP, p, pend, t, tend,
                      [&] { return group_body(s, p, pend, t, tend, flags, again); });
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
int walk(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
         int flags)
{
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
    return result;
}

int backtrack(PatternState *s, const char *p, const char *pend, const char *t, const char *tend,
              int flags)
{
    return remembered(s, WALK_REST, p, pend, t, tend, [&] { return walk(s, p, pend, t, tend, flags); });
}

} // namespace

int pattern_match_range(const char *pattern, const char *text, const char *text_end, int flags,
                        PatternCapture *captures)
{
    if (!pattern || !text)
        return FNM_ERROR;
    // The state is small and lives for one match: it sits on the stack, and
    // only a long search allocates the table of failed walks.
    PatternState state;
    memset(&state, 0, sizeof state);
    PatternState *s = &state;
    if (!getenv("DUALCASE"))
        flags |= FNM_CASEFOLD;
    const char *pend = pattern + strlen(pattern);
    number_groups(s, pattern, pend);
    s->text_start = text;
    s->pattern = pattern;
    // Offsets into the table are 32 bits with two of them marking the kind.
    s->memo_allowed = !may_back_reference(pattern, pend, flags) &&
                      (size_t)(pend - pattern) < (1u << 30) &&
                      (size_t)(text_end - text) < MEMO_EMPTY;
    int r = backtrack(s, pattern, pend, text, text_end, flags);
    free(s->memo.slots);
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
