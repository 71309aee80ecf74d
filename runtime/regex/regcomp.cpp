// regcomp: basic and extended regular expressions into a linked program of
// nodes for the backtracking matcher (regexec.cpp).  The parse is recursive
// descent; every error at any depth leaves through one jump with its code,
// and everything allocated so far hangs off the program, so regfree releases
// a half-built program completely.
#include "rx_impl.h"
#include <rt/locale.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct Frag {
    RegexNode *head;
    RegexNode *tail;   // its next is still to be linked
};

// What an atom was, for the rules on a repetition that follows it.
enum class Atom { literal, anchor, word_edge, leading_caret, other };

struct Compiler {
    const unsigned char *pattern;
    const unsigned char *p;
    const unsigned char *after_open;   // position right after the last \( or (
    regex_t *re;
    RegexBlock *block;
    int used;
    bool ext, icase, newline;
    int depth;
    unsigned complete;                 // groups 1-9 already closed
    RegexLoop *last_loop;              // the repetition made last
    RegexLoop *last_join;              // the join of alternatives made last
    int njoins;
    int error;
    jmp_buf error_exit;
};

[[noreturn]] void fail(Compiler *c, int code)
{
    c->error = code;
    longjmp(c->error_exit, code);
}

RegexNode *new_node(Compiler *c, int kind)
{
    if (!c->block || c->used == RX_BLOCK_NODES) {
        // Every slot starts as a filler end node, so a block is always a
        // valid run of nodes whether or not compilation completes.
        RegexBlock *b = (RegexBlock *)calloc(1, sizeof(RegexBlock));
        if (!b)
            fail(c, REG_ESPACE);
        b->next = (RegexBlock *)c->re->re_blocks;
        c->re->re_blocks = b;
        c->block = b;
        c->used = 0;
    }
    RegexNode *n = &c->block->nodes[c->used++];
    n->kind = kind;
    n->next = nullptr;
    n->op.value = 0;
    return n;
}

RegexNode *new_node(Compiler *c, int kind, int value)
{
    RegexNode *n = new_node(c, kind);
    n->op.value = value;
    return n;
}

Frag single(RegexNode *n) { return Frag{n, n}; }

Frag join(Frag a, Frag b)
{
    if (!a.head)
        return b;
    a.tail->next = b.head;
    return Frag{a.head, b.tail};
}

// ---- bracket expressions

void set_bit(unsigned char *set, int ch) { set[(unsigned char)ch >> 3] |= (unsigned char)(1 << (ch & 7)); }

// Reads "[.x.]" or "[=x=]" after the opening "[." or "[=": gives the single
// collation element named (the POSIX locale has no multi-character ones).
int bracket_element(Compiler *c, unsigned char delim)
{
    const unsigned char *start = c->p;
    while (*c->p && !(c->p[0] == delim && c->p[1] == ']'))
        c->p++;
    if (!*c->p)
        fail(c, REG_EBRACK);
    size_t len = (size_t)(c->p - start);
    c->p += 2;
    if (len != 1)
        fail(c, REG_ECOLLATE);
    return *start;
}

void bracket_class(Compiler *c, unsigned char *set)
{
    const unsigned char *start = c->p;
    while (*c->p && !(c->p[0] == ':' && c->p[1] == ']'))
        c->p++;
    if (!*c->p)
        fail(c, REG_EBRACK);
    size_t len = (size_t)(c->p - start);
    c->p += 2;
    // The locale's classes, as isalpha and the pattern matcher use them.
    char name[16];
    int k = 0;
    if (len < sizeof name) {
        memcpy(name, start, len);
        name[len] = 0;
        k = class_number(name);
    }
    if (!k)
        fail(c, REG_ECTYPE);
    for (int ch = 1; ch < 256; ch++)
        if (class_test(ch, k))
            set_bit(set, ch);
}

// After '[': one set or non-set node.
RegexNode *bracket(Compiler *c)
{
    bool negate = false;
    if (*c->p == '^') {
        negate = true;
        c->p++;
    }
    RegexNode *n = new_node(c, negate ? (c->newline ? RX_NSET_NL : RX_NSET) : RX_SET);
    n->op.set = (unsigned char *)calloc(1, RX_SET_BYTES);
    if (!n->op.set)
        fail(c, REG_ESPACE);
    unsigned char *set = n->op.set;
    bool first = true;
    for (;;) {
        int ch = *c->p;
        if (!ch)
            fail(c, REG_EBRACK);
        if (ch == ']' && !first) {
            c->p++;
            break;
        }
        first = false;
        int lo;
        if (ch == '[' && c->p[1] == ':') {
            c->p += 2;
            bracket_class(c, set);
            if (*c->p == '-' && c->p[1] != ']')
                fail(c, REG_ERANGE);
            continue;
        }
        if (ch == '[' && (c->p[1] == '.' || c->p[1] == '=')) {
            unsigned char delim = c->p[1];
            c->p += 2;
            lo = bracket_element(c, delim);
            if (delim == '=') {
                set_bit(set, lo);
                continue;
            }
        } else {
            lo = ch;
            c->p++;
        }
        if (*c->p == '-' && c->p[1] != ']' && c->p[1]) {
            c->p++;
            int hi;
            if (c->p[0] == '[' && c->p[1] == '.') {
                c->p += 2;
                hi = bracket_element(c, '.');
            } else if (c->p[0] == '[' && (c->p[1] == '=' || c->p[1] == ':')) {
                fail(c, REG_ERANGE);
            } else {
                hi = *c->p++;
            }
            if (hi < lo)
                fail(c, REG_ERANGE);
            for (int x = lo; x <= hi; x++)
                set_bit(set, x);
        } else {
            set_bit(set, lo);
        }
    }
    if (c->icase)
        for (int ch = 1; ch < 256; ch++) {
            int other = rx_other_case(ch);
            if (rx_upper(ch) && other != ch && (rx_bit(set, ch) || rx_bit(set, other))) {
                set_bit(set, ch);
                set_bit(set, other);
            }
        }
    // The NUL ends the subject; no set ever matches it.
    set[0] &= (unsigned char)~1;
    return n;
}

// ---- atoms and repetitions

Frag parse_expr(Compiler *c);

Frag group(Compiler *c)
{
    bool empty = c->ext ? *c->p == ')' : (c->p[0] == '\\' && c->p[1] == ')');
    if (empty)
        fail(c, REG_BADPAT);
    int g = (int)++c->re->re_nsub;
    c->depth++;
    c->after_open = c->p;
    RegexNode *save = new_node(c, RX_GROUP_SAVE, g);
    RegexNode *restore = new_node(c, RX_GROUP_RESTORE, g);
    RegexNode *clear = new_node(c, RX_GROUP_CLEAR, g);
    RegexNode *open = new_node(c, RX_GROUP_OPEN, g);
    Frag f{save, save};
    f = join(f, single(restore));
    f = join(f, single(clear));
    f = join(f, single(open));
    Frag body = parse_expr(c);
    if (c->ext ? *c->p != ')' : !(c->p[0] == '\\' && c->p[1] == ')'))
        fail(c, REG_EPAREN);
    c->p += c->ext ? 1 : 2;
    c->depth--;
    // Groups inside this one are forgotten each time it is entered again.
    for (int inner = g + 1; inner <= (int)c->re->re_nsub; inner++)
        f = join(f, single(new_node(c, RX_GROUP_CLEAR, inner)));
    f = join(f, body);
    f = join(f, single(new_node(c, RX_GROUP_CLOSE, g)));
    if (g <= 9)
        c->complete |= 1u << g;
    return f;
}

RegexNode *literal_node(Compiler *c, int ch)
{
    if (c->icase && rx_alpha(ch))
        return new_node(c, RX_ICHAR, (ch & 0xff) | (rx_other_case(ch) << 8));
    return new_node(c, RX_CHAR, ch);
}

// One atom.  A plain character comes back in *lit (for merging into string
// nodes) with no node made.
Atom atom(Compiler *c, Frag *out, int *lit)
{
    const unsigned char *at = c->p;
    int ch = *c->p++;
    bool start = at == c->pattern;
    bool after_caret = !c->ext && at == c->pattern + 1 && c->pattern[0] == '^';
    if (ch == '\\') {
        int e = *c->p;
        if (!e)
            fail(c, REG_EESCAPE);
        c->p++;
        if (!c->ext) {
            if (e == '(') {
                *out = group(c);
                return Atom::other;
            }
            if (e == '{' || e == '+' || e == '?') {
                // A repetition right after a leading '^' is read as its character.
                if (after_caret || (e == '?' && start)) {
                    *lit = e;
                    return Atom::literal;
                }
                fail(c, REG_BADRPT);
            }
        }
        if (e >= '1' && e <= '9') {
            if (!(c->complete & (1u << (e - '0'))))
                fail(c, REG_ESUBREG);
            *out = single(new_node(c, RX_BACKREF, e - '0'));
            c->re->re_backrefs |= 1 << (e - '0');
            return Atom::other;
        }
        if (e == '<' || e == '>') {
            *out = single(new_node(c, RX_WORD_EDGE, e == '>'));
            return Atom::word_edge;
        }
        *lit = e;
        return Atom::literal;
    }
    switch (ch) {
    case '(':
        if (!c->ext)
            break;
        *out = group(c);
        return Atom::other;
    case '^':
        if (!c->ext && !start)
            break;
        *out = single(new_node(c, c->newline ? RX_BOL_NL : RX_BOL));
        return c->ext ? Atom::anchor : Atom::leading_caret;
    case '$':
        if (!c->ext && *c->p)
            break;
        *out = single(new_node(c, c->newline ? RX_EOL_NL : RX_EOL));
        return Atom::anchor;
    case '.':
        *out = single(new_node(c, c->newline ? RX_ANY_NL : RX_ANY));
        return Atom::other;
    case '[':
        *out = single(bracket(c));
        return Atom::other;
    case '*':
        if (c->ext || !(start || after_caret || at == c->after_open))
            fail(c, REG_BADRPT);
        break;
    case '+':
    case '?':
    case '{':
        if (c->ext)
            fail(c, REG_BADRPT);
        break;
    }
    *lit = ch;
    return Atom::literal;
}

// Reads a decimal count of a brace; values past the limit stay past it.
int brace_number(Compiler *c)
{
    int v = 0;
    while (rx_digit(*c->p)) {
        if (v <= RX_MAX_REPEAT)
            v = v * 10 + (*c->p - '0');
        c->p++;
    }
    return v;
}

// A repetition operator at the current position, if any: fills min and max
// and steps over it.
bool repetition(Compiler *c, Atom kind, int *min, int *max)
{
    const unsigned char *p = c->p;
    int op;
    if (c->ext) {
        op = *p;
        if (op != '*' && op != '+' && op != '?' && op != '{')
            return false;
        if (kind == Atom::anchor || kind == Atom::word_edge)
            fail(c, REG_BADRPT);
        c->p++;
    } else {
        if (*p == '*')
            op = '*', c->p++;
        else if (p[0] == '\\' && (p[1] == '+' || p[1] == '?' || p[1] == '{'))
            op = p[1], c->p += 2;
        else
            return false;
        if (kind == Atom::leading_caret) {
            c->p = p;
            return false;
        }
    }
    switch (op) {
    case '*': *min = 0, *max = -1; return true;
    case '+': *min = 1, *max = -1; return true;
    case '?': *min = 0, *max = 1; return true;
    }
    if (!*c->p)
        fail(c, REG_EBRACE);
    if (!rx_digit(*c->p))
        fail(c, REG_BADBR);
    *min = brace_number(c);
    *max = *min;
    if (*c->p == ',') {
        c->p++;
        *max = rx_digit(*c->p) ? brace_number(c) : -1;
    }
    if (c->ext ? *c->p == '}' : (c->p[0] == '\\' && c->p[1] == '}')) {
        c->p += c->ext ? 1 : 2;
    } else {
        if (!*c->p || (!c->ext && c->p[0] == '\\' && !c->p[1]))
            fail(c, REG_EBRACE);
        fail(c, REG_BADBR);
    }
    if (*min > RX_MAX_REPEAT || *max > RX_MAX_REPEAT || (*max >= 0 && *max < *min))
        fail(c, REG_BADBR);
    return true;
}

bool single_char_kind(int kind)
{
    switch (kind) {
    case RX_ANY: case RX_ANY_NL: case RX_SET: case RX_NSET: case RX_NSET_NL:
    case RX_CHAR: case RX_ICHAR:
        return true;
    }
    return false;
}

// loop -> progress -> counter -> body; the body's list returns to progress.
// The repetitions made since slot first_inner lie in the atom, and those
// without a parent yet are directly inside this one.
// Joins numbered first_join or later lie in the atom as well.
Frag repeat(Compiler *c, Frag a, int min, int max, int first_inner, int first_join)
{
    RegexNode *count = new_node(c, RX_LOOP_COUNT);
    RegexLoop *spec = (RegexLoop *)calloc(1, sizeof(RegexLoop));
    if (!spec)
        fail(c, REG_ESPACE);
    count->op.loop = spec;
    spec->min = min;
    spec->max = max;
    spec->slot = c->re->re_nloops++;
    for (RegexLoop *l = c->last_loop; l && l->slot >= first_inner; l = l->made_before)
        if (!l->parent)
            l->parent = spec;
    spec->made_before = c->last_loop;
    c->last_loop = spec;
    for (RegexLoop *j = c->last_join; j && j->slot >= first_join; j = j->made_before)
        if (!j->parent)
            j->parent = spec;
    spec->simple = a.head == a.tail && single_char_kind(a.head->kind) ? a.head : nullptr;
    RegexNode *loop = new_node(c, RX_LOOP);
    RegexNode *progress = new_node(c, RX_LOOP_PROGRESS);
    RegexNode *body = new_node(c, RX_LOOP_BODY);
    loop->op.loop = spec;
    progress->op.loop = spec;
    body->op.list = a.head;
    a.tail->next = progress;
    loop->next = progress;
    progress->next = count;
    count->next = body;
    return Frag{loop, body};
}

bool at_branch_end(Compiler *c)
{
    int ch = *c->p;
    if (!ch)
        return true;
    if (c->ext)
        return ch == '|' || (ch == ')' && c->depth > 0);
    return ch == '\\' && c->p[1] == ')';
}

struct Literals {
    char buf[256];
    int len;
};

Frag flush(Compiler *c, Literals *l, Frag f)
{
    if (!l->len)
        return f;
    RegexNode *n;
    if (l->len == 1) {
        n = new_node(c, RX_CHAR, (unsigned char)l->buf[0]);
    } else {
        n = new_node(c, RX_STRING);
        n->op.str = (char *)malloc((size_t)l->len + 1);
        if (!n->op.str)
            fail(c, REG_ESPACE);
        memcpy(n->op.str, l->buf, (size_t)l->len);
        n->op.str[l->len] = 0;
    }
    l->len = 0;
    return join(f, single(n));
}

Frag parse_branch(Compiler *c)
{
    Frag f{nullptr, nullptr};
    Literals lits;
    lits.len = 0;
    while (!at_branch_end(c)) {
        Frag a{nullptr, nullptr};
        int lit = 0;
        int first_inner = c->re->re_nloops;
        int first_join = c->njoins;
        Atom kind = atom(c, &a, &lit);
        int min, max;
        bool rep = repetition(c, kind, &min, &max);
        if (kind == Atom::literal) {
            if (!rep && !(c->icase && rx_alpha(lit))) {
                if (lits.len == RX_MAX_REPEAT)
                    f = flush(c, &lits, f);
                lits.buf[lits.len++] = (char)lit;
                continue;
            }
            a = single(literal_node(c, lit));
        }
        f = flush(c, &lits, f);
        f = join(f, rep ? repeat(c, a, min, max, first_inner, first_join) : a);
    }
    f = flush(c, &lits, f);
    if (!f.head)
        f = single(new_node(c, RX_EMPTY));
    return f;
}

// Alternatives: a chain of branch nodes, each holding one alternative's list,
// a no-more-alternatives node, and the join node they all continue at.  The
// join carries a number and the repetition it lies in (as a RegexLoop of
// its own, slot the number), for the matcher's table of walked states.
Frag parse_expr(Compiler *c)
{
    Frag first = parse_branch(c);
    if (!c->ext || *c->p != '|')
        return first;
    RegexNode *join_node = new_node(c, RX_JOIN);
    RegexLoop *spec = (RegexLoop *)calloc(1, sizeof(RegexLoop));
    if (!spec)
        fail(c, REG_ESPACE);
    join_node->op.loop = spec;
    spec->slot = c->njoins++;
    spec->made_before = c->last_join;
    c->last_join = spec;
    RegexNode *head = new_node(c, RX_BRANCH);
    head->op.list = first.head;
    first.tail->next = join_node;
    RegexNode *last = head;
    while (*c->p == '|') {
        c->p++;
        Frag alt = parse_branch(c);
        alt.tail->next = join_node;
        RegexNode *b = new_node(c, RX_BRANCH);
        b->op.list = alt.head;
        last->next = b;
        last = b;
    }
    RegexNode *nomore = new_node(c, RX_NOMORE);
    last->next = nomore;
    nomore->next = join_node;
    return Frag{head, join_node};
}

// Single characters as strings, for re_must when the required literal is one
// character node.
char one_char[256][2];

// The longest literal on the program's main path (not inside an
// alternative or a repetition): every match contains it.
RegexNode *find_required(regex_t *re, RegexNode *list)
{
    RegexNode *best = nullptr;
    size_t best_len = 0;
    for (RegexNode *n = list; n; n = n->next) {
        if (n->kind == RX_STRING) {
            size_t len = strlen(n->op.str);
            if (len > best_len)
                best = n, best_len = len;
        } else if (n->kind == RX_CHAR && best_len == 0) {
            unsigned char ch = (unsigned char)n->op.ch;
            one_char[ch][0] = (char)ch;
            best = n;
            best_len = 1;
        }
    }
    if (best) {
        re->re_must = best->kind == RX_STRING ? best->op.str : one_char[(unsigned char)best->op.ch];
        re->re_cflags |= REG_MUSTFOUND;
    }
    return best;
}

// Widths past this count as unbounded; a lower bound may stay lower.
constexpr int WIDTH_LIMIT = 1 << 20;

void add_width(int *lo, int *hi, int min, int max)
{
    *lo = *lo + min > WIDTH_LIMIT ? WIDTH_LIMIT : *lo + min;
    *hi = *hi < 0 || max < 0 || *hi + max > WIDTH_LIMIT ? -1 : *hi + max;
}

// The least and most characters the nodes from n up to stop consume
// (most -1: no bound).
void width(RegexNode *n, RegexNode *stop, int *min, int *max, int *budget)
{
    *min = 0, *max = 0;
    if (--*budget < 0) {
        *max = -1;
        return;
    }
    while (n && n != stop) {
        switch (n->kind) {
        case RX_CHAR: case RX_ICHAR: case RX_ANY: case RX_ANY_NL: case RX_SET: case RX_NSET:
        case RX_NSET_NL:
            add_width(min, max, 1, 1);
            break;
        case RX_STRING: {
            int len = (int)strlen(n->op.str);
            add_width(min, max, len, len);
            break;
        }
        case RX_EMPTY: case RX_JOIN: case RX_BOL: case RX_BOL_NL: case RX_EOL: case RX_EOL_NL:
        case RX_WORD_EDGE: case RX_GROUP_OPEN: case RX_GROUP_CLOSE: case RX_GROUP_SAVE:
        case RX_GROUP_RESTORE: case RX_GROUP_CLEAR:
            break;
        case RX_BRANCH: {
            RegexNode *b = n;
            while (b->kind == RX_BRANCH)
                b = b->next;
            RegexNode *join_node = b->next;
            int lo = WIDTH_LIMIT, hi = 0;
            for (b = n; b->kind == RX_BRANCH; b = b->next) {
                int amin, amax;
                width(b->op.list, join_node, &amin, &amax, budget);
                if (amin < lo)
                    lo = amin;
                if (hi >= 0 && (amax < 0 || amax > hi))
                    hi = amax;
            }
            add_width(min, max, lo, hi);
            n = join_node;
            continue;
        }
        case RX_LOOP: {
            const RegexLoop *l = n->op.loop;
            RegexNode *progress = n->next;
            RegexNode *body = progress->next->next;
            int bmin, bmax;
            width(body->op.list, progress, &bmin, &bmax, budget);
            int lo = (int)((long long)bmin * l->min > WIDTH_LIMIT ? WIDTH_LIMIT : bmin * l->min);
            int hi = l->max < 0 || bmax < 0 || (long long)bmax * l->max > WIDTH_LIMIT
                         ? -1 : bmax * l->max;
            add_width(min, max, lo, hi);
            n = body->next;
            continue;
        }
        default:
            // Back references and anything new: any width.
            *max = -1;
            break;
        }
        n = n->next;
    }
}

// Whether some node of the program can consume a newline.
bool consumes_newline(regex_t *re)
{
    for (RegexBlock *b = (RegexBlock *)re->re_blocks; b; b = b->next) {
        for (RegexNode &n : b->nodes) {
            switch (n.kind) {
            case RX_ANY: return true;
            case RX_CHAR: if (n.op.ch == '\n') return true; break;
            case RX_STRING: if (strchr(n.op.str, '\n')) return true; break;
            case RX_SET: if (rx_bit(n.op.set, '\n')) return true; break;
            case RX_NSET: if (!rx_bit(n.op.set, '\n')) return true; break;
            }
        }
    }
    return false;
}

// Collects the characters a match can start with, walking from n to stop.
// Gives 0 when every path consumes a character of the set first, 1 when a
// path reaches stop without consuming, -1 when no useful set exists (a path
// can match empty text or starts with an anchor or back reference).
int first_chars(RegexNode *n, RegexNode *stop, unsigned char *set, int *budget)
{
    // Nullable alternatives each walk on; the budget bounds that.
    if (--*budget < 0)
        return -1;
    while (n != stop) {
        switch (n->kind) {
        case RX_CHAR:
            set_bit(set, n->op.ch);
            return 0;
        case RX_ICHAR:
            set_bit(set, n->op.ch & 0xff);
            set_bit(set, (n->op.ch >> 8) & 0xff);
            return 0;
        case RX_STRING:
            set_bit(set, (unsigned char)n->op.str[0]);
            return 0;
        case RX_ANY:
        case RX_NSET:
        case RX_NSET_NL:
        case RX_ANY_NL:
            // Nearly every character: a set would not skip anything.
            return -1;
        case RX_SET:
            for (int i = 0; i < RX_SET_BYTES; i++)
                set[i] |= n->op.set[i];
            return 0;
        case RX_EOL:
            set_bit(set, 0);
            return 0;
        case RX_EOL_NL:
            set_bit(set, 0);
            set_bit(set, '\n');
            return 0;
        case RX_EMPTY: case RX_JOIN: case RX_GROUP_OPEN: case RX_GROUP_CLOSE: case RX_GROUP_SAVE:
        case RX_GROUP_RESTORE: case RX_GROUP_CLEAR: case RX_WORD_EDGE:
            n = n->next;
            continue;
        case RX_BRANCH: {
            int result = 0;
            for (RegexNode *b = n; b->kind == RX_BRANCH; b = b->next) {
                int r = first_chars(b->op.list, stop, set, budget);
                if (r < 0)
                    return -1;
                if (r == 1)
                    result = 1;
            }
            return result;
        }
        case RX_LOOP: {
            RegexNode *progress = n->next;
            RegexNode *body = progress->next->next;
            int r = first_chars(body->op.list, progress, set, budget);
            if (r < 0)
                return -1;
            if (r == 0 && n->op.loop->min > 0)
                return 0;
            n = body->next;
            continue;
        }
        default:
            return -1;
        }
    }
    return 1;
}

bool zero_width(int kind)
{
    switch (kind) {
    case RX_EMPTY: case RX_JOIN: case RX_GROUP_OPEN: case RX_GROUP_CLOSE: case RX_GROUP_SAVE:
    case RX_GROUP_RESTORE: case RX_GROUP_CLEAR: case RX_WORD_EDGE:
        return true;
    }
    return false;
}

RegexNode *skip_zero_width(RegexNode *n)
{
    while (n && zero_width(n->kind))
        n = n->next;
    return n;
}

// The bytes a character, either-case or string node begins with: how many.
int node_firsts(const RegexNode *n, unsigned char *out)
{
    switch (n->kind) {
    case RX_CHAR: out[0] = (unsigned char)n->op.ch; return 1;
    case RX_ICHAR: out[0] = n->op.ch & 0xff, out[1] = (n->op.ch >> 8) & 0xff; return 2;
    case RX_STRING: out[0] = (unsigned char)n->op.str[0]; return 1;
    }
    return 0;
}

// The two bytes each way in at n begins with: a string node, or two
// character or either-case nodes in a row; false when some way in begins
// otherwise or there are more than RX_FEW_CHARS pairs.
bool leading_pairs(RegexSearch *sp, RegexNode *n)
{
    n = skip_zero_width(n);
    if (!n)
        return false;
    if (n->kind == RX_LOOP && n->op.loop->min > 0)
        return leading_pairs(sp, n->next->next->next->op.list);
    if (n->kind == RX_BRANCH) {
        for (RegexNode *b = n; b->kind == RX_BRANCH; b = b->next)
            if (!leading_pairs(sp, b->op.list))
                return false;
        return true;
    }
    unsigned char firsts[2], seconds[2];
    int nf = node_firsts(n, firsts), ns;
    if (!nf)
        return false;
    if (n->kind == RX_STRING) {
        seconds[0] = (unsigned char)n->op.str[1];
        ns = 1;
    } else {
        RegexNode *m = skip_zero_width(n->next);
        if (!m || !(ns = node_firsts(m, seconds)))
            return false;
    }
    for (int i = 0; i < nf; i++) {
        for (int j = 0; j < ns; j++) {
            if (sp->npairs == RX_FEW_CHARS)
                return false;
            sp->pairs[sp->npairs][0] = firsts[i];
            sp->pairs[sp->npairs][1] = seconds[j];
            sp->npairs++;
        }
    }
    return true;
}

// Works out what the search node may skip: the required literal and its
// offsets, whether a match stays on one line, the characters a match can
// start with, whether it starts only at line starts.
void plan_search(Compiler *c, RegexNode *search, RegexNode *first, RegexNode *must)
{
    RegexSearch *sp = (RegexSearch *)calloc(1, sizeof(RegexSearch));
    if (!sp)
        fail(c, REG_ESPACE);
    search->op.search = sp;
    sp->lines = search->kind == RX_SEARCH_LINES;
    sp->lit_max = -1;
    if (must) {
        sp->lit = c->re->re_must;
        sp->lit_len = (int)strlen(sp->lit);
        rx_pick_keys(sp->lit, sp->lit_len, &sp->key1, &sp->key2);
        int budget = 1000;
        width(first, must, &sp->lit_min, &sp->lit_max, &budget);
        sp->in_line = c->newline && !consumes_newline(c->re);
    }
    if (sp->lines || sp->lit_max == 0)
        return;
    int budget = 1000;
    if (first_chars(search->next, nullptr, sp->set, &budget) != 0)
        return;
    sp->has_set = true;
    int n = 0;
    for (int ch = 0; ch < 256; ch++) {
        if (rx_bit(sp->set, ch)) {
            if (n == RX_FEW_CHARS) {
                n = 0;
                break;
            }
            sp->few[n++] = (unsigned char)ch;
        }
    }
    sp->nfew = n;
    if (!leading_pairs(sp, search->next))
        sp->npairs = 0;
}

int compile(Compiler *c)
{
    regex_t *re = c->re;
    Frag f = parse_expr(c);
    if (*c->p) {
        if (!c->ext && c->p[0] == '\\' && c->p[1] == ')')
            fail(c, REG_EPAREN);
        fail(c, REG_BADPAT);
    }
    RegexNode *must = find_required(re, f.head);
    int first_kind = f.head->kind;
    RegexNode *first = f.head;
    Frag prog = single(new_node(c, RX_GROUP_OPEN, 0));
    prog = join(prog, f);
    prog = join(prog, single(new_node(c, RX_GROUP_CLOSE, 0)));
    RegexNode *search = nullptr;
    if (re->re_cflags & REG_WHOLE) {
        prog = join(prog, single(new_node(c, c->newline ? RX_EOL_NL : RX_EOL)));
    } else if (first_kind != RX_BOL) {
        search = new_node(c, first_kind == RX_BOL_NL ? RX_SEARCH_LINES : RX_SEARCH);
        prog = join(single(search), prog);
    }
    prog = join(prog, single(new_node(c, RX_END, 1)));
    if (search)
        plan_search(c, search, first, must);
    re->re_start = prog.head;
    return 0;
}

} // namespace

extern "C" int regcomp(regex_t *preg, const char *pattern, int cflags)
{
    if (!preg)
        return REG_EINTERNAL;
    preg->re_cflags = cflags & ~REG_MUSTFOUND;
    preg->re_nsub = 0;
    preg->re_blocks = nullptr;
    preg->re_start = nullptr;
    preg->re_must = nullptr;
    preg->re_nloops = 0;
    preg->re_backrefs = 0;
    if (!pattern)
        return REG_EINTERNAL;
    Compiler c;
    c.pattern = c.p = (const unsigned char *)pattern;
    c.after_open = nullptr;
    c.re = preg;
    c.block = nullptr;
    c.used = 0;
    c.ext = (cflags & REG_EXTENDED) != 0;
    c.icase = (cflags & REG_ICASE) != 0;
    c.newline = (cflags & REG_NEWLINE) != 0;
    c.depth = 0;
    c.complete = 0;
    c.last_loop = nullptr;
    c.last_join = nullptr;
    c.njoins = 0;
    c.error = 0;
    if (setjmp(c.error_exit) == 0)
        compile(&c);
    if (c.error) {
        regfree(preg);
        preg->re_start = nullptr;
        preg->re_must = nullptr;
        preg->re_nsub = 0;
        return c.error;
    }
    return 0;
}

extern "C" void regfree(regex_t *preg)
{
    if (!preg || !preg->re_blocks)
        return;
    RegexBlock *b = (RegexBlock *)preg->re_blocks;
    while (b) {
        for (RegexNode &n : b->nodes) {
            switch (n.kind) {
            case RX_SET: case RX_NSET: case RX_NSET_NL: free(n.op.set); break;
            case RX_SEARCH: case RX_SEARCH_LINES: free(n.op.search); break;
            case RX_STRING: free(n.op.str); break;
            case RX_LOOP_COUNT: case RX_JOIN: free(n.op.loop); break;
            }
        }
        RegexBlock *next = b->next;
        free(b);
        b = next;
    }
    preg->re_blocks = nullptr;
    preg->re_start = nullptr;
    preg->re_must = nullptr;
}
