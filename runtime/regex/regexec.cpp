// regexec: walks the node program with an explicit backtracking stack.
// Every change to the per-call state (group positions, loop counters) is
// trailed on the same stack, so backtracking puts it back exactly; the
// compiled program is never written.  The stack starts in the call's frame
// and moves to the heap when a long subject or a deep expression needs more.
#include "rx_impl.h"
#include <stdlib.h>
#include <stdint.h>
#include <string.h>

namespace {

enum EntryTag { T_RESUME, T_GROUP, T_LOOP, T_RETREAT };

struct Entry {
    int tag;
    int idx;                 // group or loop slot
    int n;                   // saved loop count
    const RegexNode *node;   // where to resume
    const char *a, *b, *c;   // positions: resume position, or saved state
};

constexpr int LOCAL_ENTRIES = 256;
constexpr int LOCAL_SLOTS = 16;
// Real exhaustion: 4M entries are about 112 MB.
constexpr int MAX_ENTRIES = 1 << 22;

struct Matcher {
    Entry *stack;
    int sp;
    int cap;
    bool heap;
    Entry local[LOCAL_ENTRIES];
};

bool grow(Matcher *m)
{
    if (m->cap >= MAX_ENTRIES)
        return false;
    int cap = m->cap * 2;
    Entry *s;
    if (m->heap) {
        s = (Entry *)realloc(m->stack, (size_t)cap * sizeof(Entry));
    } else {
        s = (Entry *)malloc((size_t)cap * sizeof(Entry));
        if (s)
            memcpy(s, m->stack, (size_t)m->sp * sizeof(Entry));
    }
    if (!s)
        return false;
    m->stack = s;
    m->cap = cap;
    m->heap = true;
    return true;
}

inline Entry *push(Matcher *m)
{
    if (m->sp == m->cap && !grow(m))
        return nullptr;
    return &m->stack[m->sp++];
}

inline bool match_one(const RegexNode *n, int ch)
{
    if (!ch)
        return false;
    switch (n->kind) {
    case RX_ANY: return true;
    case RX_ANY_NL: return ch != '\n';
    case RX_CHAR: return ch == (unsigned char)n->op.ch;
    case RX_ICHAR: return ch == (n->op.ch & 0xff) || ch == ((n->op.ch >> 8) & 0xff);
    case RX_SET: return rx_bit(n->op.set, ch);
    case RX_NSET: return !rx_bit(n->op.set, ch);
    case RX_NSET_NL: return ch != '\n' && !rx_bit(n->op.set, ch);
    }
    return false;
}

// Where the search tries its next start at or after pos, null when no
// match can start there or later.  *occ caches the first occurrence of the
// required literal at or after pos + lit_min (null: not looked for yet) and
// *occ_line the start of its line within the text searched.
const char *next_start(const RegexSearch *sp, const char *string, const char *pos, int eflags,
                       const char **occ, const char **occ_line)
{
    for (;;) {
        const char *limit = nullptr;
        if (sp->lit) {
            const char *o = *occ;
            if (!o || o - pos < sp->lit_min) {
                o = rx_find_literal(pos, sp->lit, sp->lit_len, sp->key1, sp->key2);
                while (o && o - pos < sp->lit_min)
                    o = rx_find_literal(o + 1, sp->lit, sp->lit_len, sp->key1, sp->key2);
                if (!o)
                    return nullptr;
                *occ = o;
                const char *line = o;
                if (sp->in_line) {
                    const char *floor = pos;
                    if (sp->lit_max >= 0 && o - floor > sp->lit_max)
                        floor = o - sp->lit_max;
                    while (line > floor && line[-1] != '\n')
                        line--;
                }
                *occ_line = sp->in_line ? line : pos;
            }
            if (sp->lit_max >= 0 && o - pos > sp->lit_max)
                pos = o - sp->lit_max;
            if (*occ_line > pos)
                pos = *occ_line;
            limit = o - sp->lit_min;
        }
        if (sp->lines && (pos == string ? (eflags & REG_NOTBOL) != 0 : pos[-1] != '\n')) {
            const unsigned char nl = '\n';
            const char *q = rx_find_few(pos, &nl, 1);
            if (!q)
                return nullptr;
            pos = q + 1;
            continue;
        }
        if (sp->npairs || sp->has_set) {
            const char *q = sp->npairs ? rx_find_pairs(pos, sp->pairs, sp->npairs)
                          : sp->nfew   ? rx_find_few(pos, sp->few, sp->nfew)
                                       : rx_find_in_set(pos, sp->set);
            if (!q)
                return nullptr;
            pos = q;
            if (limit && pos > limit)
                continue;
        }
        return pos;
    }
}

// The states of repetitions already entered (and of joins of alternatives,
// below).  What a repetition's counter node leads to (a scanned
// repetition's too) depends only on the position, the count of its own
// repetition and of those around it (and only on how the count compares
// with the bounds, so an unlimited one saturates), on whether each
// enclosing iteration has consumed anything yet, and on the positions of
// the groups that back references read (none, mostly).  A state met a
// second time cannot reach an end the first visit did not, so it leads to
// no new or longer match: the walk fails there at once.  That keeps nested
// repetitions such as (a*)*b polynomial in the subject's length; with a
// back reference, in the subject's length to the power of the captures
// kept.  The table is set up only after many counter visits from one
// start; a native build may set it up at once (REGEX_MEMO_AFTER_VISITS=0)
// to check it against the plain walk.
#ifndef REGEX_MEMO_AFTER_VISITS
#define REGEX_MEMO_AFTER_VISITS 256
#endif
constexpr int MEMO_AFTER_VISITS = REGEX_MEMO_AFTER_VISITS;
constexpr uint32_t MEMO_FIRST_SLOTS = 1u << 10;
constexpr uint32_t MEMO_MAX_SLOTS = 1u << 20;
constexpr uint32_t MEMO_MAX_WORDS = 1u << 22;   // 16 MB of keys; past it the table starts afresh
constexpr int MEMO_MAX_KEY = 64;                // nesting deeper than this is not remembered

struct StateMemo {
    uint32_t *index;     // open addressing: key offset + 1, 0 free
    uint32_t size;       // a power of two
    uint32_t used;
    uint32_t *keys;      // the keys, one after another
    uint32_t nwords, cap;
};

uint32_t key_hash(const uint32_t *k, int n)
{
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < n; i++)
        h = (h ^ k[i]) * 0x01000193u + (h >> 13);
    return h ^ (h >> 16);
}

void memo_clear(StateMemo *m)
{
    memset(m->index, 0, (size_t)m->size * sizeof(uint32_t));
    m->used = 0;
    m->nwords = 0;
}

bool memo_grow_index(StateMemo *m, uint32_t size)
{
    uint32_t *index = (uint32_t *)calloc(size, sizeof(uint32_t));
    if (!index)
        return false;
    for (uint32_t i = 0; i < m->size; i++) {
        uint32_t at = m->index[i];
        if (!at)
            continue;
        const uint32_t *k = &m->keys[at - 1];
        uint32_t j = key_hash(k + 1, (int)k[0]) & (size - 1);
        while (index[j])
            j = (j + 1) & (size - 1);
        index[j] = at;
    }
    free(m->index);
    m->index = index;
    m->size = size;
    return true;
}

// Adds the key of n words; false when it was there already.  Failing to
// grow only makes the table forget.
bool memo_insert(StateMemo *m, const uint32_t *key, int n)
{
    uint32_t h = key_hash(key, n);
    uint32_t j = h & (m->size - 1);
    for (; m->index[j]; j = (j + 1) & (m->size - 1)) {
        const uint32_t *k = &m->keys[m->index[j] - 1];
        if ((int)k[0] == n && memcmp(k + 1, key, (size_t)n * sizeof(uint32_t)) == 0)
            return false;
    }
    if (2 * (m->used + 1) > m->size || m->nwords + (uint32_t)n + 1 > m->cap) {
        bool grown = true;
        if (2 * (m->used + 1) > m->size)
            grown = m->size < MEMO_MAX_SLOTS && memo_grow_index(m, m->size * 2);
        if (grown && m->nwords + (uint32_t)n + 1 > m->cap) {
            uint32_t cap = m->cap * 2;
            uint32_t *keys = nullptr;
            if (cap <= MEMO_MAX_WORDS)
                keys = (uint32_t *)realloc(m->keys, (size_t)cap * sizeof(uint32_t));
            if (keys)
                m->keys = keys, m->cap = cap;
            else
                grown = false;
        }
        if (!grown)
            memo_clear(m);
        j = h & (m->size - 1);
        while (m->index[j])
            j = (j + 1) & (m->size - 1);
    }
    m->index[j] = m->nwords + 1;
    m->keys[m->nwords] = (uint32_t)n;
    memcpy(&m->keys[m->nwords + 1], key, (size_t)n * sizeof(uint32_t));
    m->nwords += (uint32_t)n + 1;
    m->used++;
    return true;
}

bool memo_setup(StateMemo *m)
{
    m->index = (uint32_t *)calloc(MEMO_FIRST_SLOTS, sizeof(uint32_t));
    m->keys = (uint32_t *)malloc(4 * MEMO_FIRST_SLOTS * sizeof(uint32_t));
    if (!m->index || !m->keys) {
        free(m->index);
        free(m->keys);
        m->index = m->keys = nullptr;
        return false;
    }
    m->size = MEMO_FIRST_SLOTS;
    m->cap = 4 * MEMO_FIRST_SLOTS;
    m->used = m->nwords = 0;
    return true;
}

// What of a count the rest of the walk can tell apart.
inline uint32_t count_class(const RegexLoop *l, int n)
{
    if (l->max >= 0)
        return (uint32_t)n;
    int k = l->min > 1 ? l->min : 1;
    return (uint32_t)(n < k ? n : k);
}

// The groups a back reference reads: their open, start and end positions
// are part of the state, since what lies ahead can compare against them.
// The other groups' positions cannot change where a walk ends.
struct Captures {
    int refs;                         // bit n: group n is referred back to
    const char *const *gopen, *const *gsp, *const *gep;
};

inline uint32_t offset_of(const char *string, const char *p)
{
    return p ? (uint32_t)(p - string) : 0xFFFFFFFFu;
}

bool add_captures(const Captures *c, const char *string, uint32_t *key, int *k)
{
    for (int g = 1; g <= 9; g++) {
        if (!(c->refs & (1 << g)))
            continue;
        if (*k + 3 > MEMO_MAX_KEY)
            return false;
        key[(*k)++] = offset_of(string, c->gopen[g]);
        key[(*k)++] = offset_of(string, c->gsp[g]);
        key[(*k)++] = offset_of(string, c->gep[g]);
    }
    return true;
}

// A state's key: its head words, then for each enclosing repetition its
// count (as far as its bounds tell counts apart) and whether its iteration
// has consumed anything yet, then the captures referred back to.  False
// when the table cannot hold it.
bool state_key(const uint32_t *head, int heads, const RegexLoop *enclosing, const char *pos,
               const int *counts, const char *const *starts, const char *string, const Captures *caps,
               uint32_t *key, int *n)
{
    int k = 0;
    while (k < heads) {
        key[k] = head[k];
        k++;
    }
    for (const RegexLoop *a = enclosing; a; a = a->parent) {
        if (k == MEMO_MAX_KEY)
            return false;
        key[k++] = count_class(a, counts[a->slot]) << 1 | (pos == starts[a->slot]);
    }
    if (!add_captures(caps, string, key, &k))
        return false;
    *n = k;
    return true;
}

// The state at the counter node of l.
bool loop_state_key(const RegexLoop *l, const char *string, const char *pos, const int *counts,
                    const char *const *starts, const Captures *caps, uint32_t *key, int *n)
{
    const uint32_t head[] = { (uint32_t)l->slot, (uint32_t)(pos - string), count_class(l, counts[l->slot]) };
    return state_key(head, 3, l->parent, pos, counts, starts, string, caps, key, n);
}

// The state at the join j of alternatives: the same as at a counter node,
// with the enclosing iteration's consumption as well.  Alternatives that
// meet again at one state (several of them matching empty, say) would
// otherwise multiply the walk for every group of them in a row.
bool join_state_key(const RegexLoop *j, const char *string, const char *pos, const int *counts,
                    const char *const *starts, const Captures *caps, uint32_t *key, int *n)
{
    const uint32_t head[] = { 0x80000000u | (uint32_t)j->slot, (uint32_t)(pos - string) };
    return state_key(head, 2, j->parent, pos, counts, starts, string, caps, key, n);
}

bool contains(const char *s, const char *lit)
{
    int len = (int)strlen(lit), key1, key2;
    rx_pick_keys(lit, len, &key1, &key2);
    return rx_find_literal(s, lit, len, key1, key2) != nullptr;
}

bool is_search(int kind)
{
    return kind == RX_SEARCH || kind == RX_SEARCH_LINES;
}

void set_unset(regmatch_t *m)
{
    m->rm_sp = m->rm_ep = nullptr;
    m->rm_so = m->rm_eo = -1;
}

} // namespace

extern "C" int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t *pmatch,
                       int eflags)
{
    if (!preg || !preg->re_start || !string)
        return REG_EINTERNAL;
    bool first_success = (preg->re_cflags & REG_NOSUB) || nmatch == 0;
    if (!first_success && !pmatch)
        return REG_EINTERNAL;
    int ngroups = (int)preg->re_nsub + 1;
    bool icase = (preg->re_cflags & REG_ICASE) != 0;

    const RegexSearch *search = is_search(preg->re_start->kind) ? preg->re_start->op.search : nullptr;
    const char *occ = nullptr, *occ_line = nullptr;
    // Without a search, or one that does not look for the literal, a
    // subject without the required literal is rejected at once.
    if (preg->re_must && !(search && search->lit) && !contains(string, preg->re_must)) {
        if (!first_success)
            for (size_t i = 0; i < nmatch; i++)
                set_unset(&pmatch[i]);
        return REG_NOMATCH;
    }

    // Per-call state: open, start and end of each group, the best match's
    // groups, and the count and iteration start of each repetition.
    const char *local_groups[LOCAL_SLOTS * 5];
    int local_counts[LOCAL_SLOTS];
    const char *local_starts[LOCAL_SLOTS];
    const char **groups = local_groups;
    int *counts = local_counts;
    const char **starts = local_starts;
    void *heap_state = nullptr;
    int nloops = preg->re_nloops;
    if (ngroups > LOCAL_SLOTS || nloops > LOCAL_SLOTS) {
        size_t bytes = (size_t)ngroups * 5 * sizeof(char *) +
                       (size_t)nloops * (sizeof(int) + sizeof(char *));
        heap_state = malloc(bytes);
        if (!heap_state)
            return REG_ESTACK;
        groups = (const char **)heap_state;
        starts = groups + ngroups * 5;
        counts = (int *)(starts + nloops);
    }
    const char **gopen = groups;
    const char **gsp = groups + ngroups;
    const char **gep = groups + ngroups * 2;
    const char **bsp = groups + ngroups * 3;
    const char **bep = groups + ngroups * 4;
    for (int i = 0; i < ngroups * 5; i++)
        groups[i] = nullptr;
    for (int i = 0; i < nloops; i++)
        counts[i] = 0, starts[i] = nullptr;

    Matcher m;
    m.stack = m.local;
    m.sp = 0;
    m.cap = LOCAL_ENTRIES;
    m.heap = false;

    StateMemo memo = {};
    bool memo_allowed = true;
    const Captures caps = {preg->re_backrefs, gopen, gsp, gep};
    int visits = 0;
    uint32_t key[MEMO_MAX_KEY];
    int key_len;

    const RegexNode *node = preg->re_start;
    const char *pos = string;
    const char *start = string;
    long best = -1;
    int result = REG_NOMATCH;
    Entry *e;

    for (;;) {
        int ch = (unsigned char)*pos;
        switch (node->kind) {
        case RX_END:
            if (!node->op.value)
                goto fail;
            if (first_success) {
                result = 0;
                goto done;
            }
            if (pos - start > best) {
                best = pos - start;
                for (int i = 0; i < ngroups; i++)
                    bsp[i] = gsp[i], bep[i] = gep[i];
            }
            goto fail;
        case RX_BOL:
            if (pos != string || (eflags & REG_NOTBOL))
                goto fail;
            break;
        case RX_BOL_NL:
            if (pos == string ? (eflags & REG_NOTBOL) != 0 : pos[-1] != '\n')
                goto fail;
            break;
        case RX_EOL:
            if (ch || (eflags & REG_NOTEOL))
                goto fail;
            break;
        case RX_EOL_NL:
            if (ch ? ch != '\n' : (eflags & REG_NOTEOL) != 0)
                goto fail;
            break;
        case RX_ANY: case RX_ANY_NL: case RX_SET: case RX_NSET: case RX_NSET_NL:
        case RX_CHAR: case RX_ICHAR:
            if (!match_one(node, ch))
                goto fail;
            pos++;
            break;
        case RX_STRING: {
            const char *s = node->op.str;
            const char *q = pos;
            while (*s && *s == *q)
                s++, q++;
            if (*s)
                goto fail;
            pos = q;
            break;
        }
        case RX_BRANCH:
            if (node->next->kind != RX_NOMORE) {
                if (!(e = push(&m)))
                    goto overflow;
                e->tag = T_RESUME, e->node = node->next, e->a = pos;
            }
            node = node->op.list;
            continue;
        case RX_NOMORE:
            goto fail;
        case RX_EMPTY: case RX_GROUP_SAVE: case RX_GROUP_RESTORE:
            break;
        case RX_JOIN:
            if (memo_allowed && !memo.index && ++visits > MEMO_AFTER_VISITS)
                memo_allowed = memo_setup(&memo);
            if (memo.index && join_state_key(node->op.loop, string, pos, counts, starts, &caps, key, &key_len) &&
                !memo_insert(&memo, key, key_len))
                goto fail;
            break;
        case RX_WORD_EDGE: {
            bool before = pos > string && rx_word((unsigned char)pos[-1]);
            bool here = rx_word(ch);
            if (node->op.value == 0) {
                if (!here || before || (pos == string && (eflags & REG_NOTBOL)))
                    goto fail;
            } else if (!before || here) {
                goto fail;
            }
            break;
        }
        case RX_GROUP_OPEN:
        case RX_GROUP_CLOSE:
        case RX_GROUP_CLEAR: {
            int g = node->op.group;
            if (!(e = push(&m)))
                goto overflow;
            e->tag = T_GROUP, e->idx = g, e->a = gopen[g], e->b = gsp[g], e->c = gep[g];
            if (node->kind == RX_GROUP_OPEN) {
                gopen[g] = pos;
            } else if (node->kind == RX_GROUP_CLOSE) {
                gsp[g] = gopen[g];
                gep[g] = pos;
            } else {
                gopen[g] = gsp[g] = gep[g] = nullptr;
            }
            break;
        }
        case RX_BACKREF: {
            int g = node->op.group;
            if (g >= ngroups || !gsp[g])
                goto fail;
            const char *s = gsp[g];
            const char *q = pos;
            if (icase) {
                for (; s < gep[g]; s++, q++)
                    if (!*q || rx_fold((unsigned char)*s) != rx_fold((unsigned char)*q))
                        goto fail;
            } else {
                for (; s < gep[g]; s++, q++)
                    if (*s != *q)
                        goto fail;
            }
            pos = q;
            break;
        }
        case RX_SEARCH:
        case RX_SEARCH_LINES:
            if (node->op.search) {
                const char *q = next_start(node->op.search, string, pos, eflags, &occ, &occ_line);
                if (!q)
                    goto fail;
                pos = q;
                ch = (unsigned char)*pos;
            }
            goto search;
        search:
            start = pos;
            visits = 0;
            if (ch) {
                if (!(e = push(&m)))
                    goto overflow;
                e->tag = T_RESUME, e->node = node, e->a = pos + 1;
            }
            break;
        case RX_LOOP: {
            const RegexLoop *l = node->op.loop;
            if (!(e = push(&m)))
                goto overflow;
            e->tag = T_LOOP, e->idx = l->slot, e->n = counts[l->slot], e->a = starts[l->slot];
            counts[l->slot] = 0;
            node = node->next->next;
            continue;
        }
        case RX_LOOP_PROGRESS: {
            const RegexLoop *l = node->op.loop;
            int s = l->slot;
            if (!(e = push(&m)))
                goto overflow;
            e->tag = T_LOOP, e->idx = s, e->n = counts[s], e->a = starts[s];
            int done_before = counts[s]++;
            // An iteration that consumed nothing is kept only while it is
            // needed for the minimum or is the first one, and then ends the
            // loop: more of them could only repeat this state.
            if (pos == starts[s]) {
                if (done_before > 0 && done_before >= l->min)
                    goto fail;
                if (counts[s] >= l->min) {
                    node = node->next->next->next;
                    continue;
                }
            }
            node = node->next;
            continue;
        }
        case RX_LOOP_COUNT: {
            const RegexLoop *l = node->op.loop;
            const RegexNode *body = node->next;
            if (memo_allowed && !memo.index && ++visits > MEMO_AFTER_VISITS)
                memo_allowed = memo_setup(&memo);
            if (memo.index && loop_state_key(l, string, pos, counts, starts, &caps, key, &key_len) &&
                !memo_insert(&memo, key, key_len))
                goto fail;
            if (l->simple) {
                int limit = l->max < 0 ? 0x7fffffff : l->max;
                const char *q = pos;
                int n = 0;
                if (l->simple->kind == RX_ANY && l->max < 0) {
                    q = pos + strlen(pos);
                    n = (int)(q - pos);
                } else {
                    while (n < limit && match_one(l->simple, (unsigned char)*q))
                        q++, n++;
                }
                if (n < l->min)
                    goto fail;
                if (n > l->min) {
                    if (!(e = push(&m)))
                        goto overflow;
                    e->tag = T_RETREAT, e->node = body->next, e->a = pos + l->min, e->b = q - 1;
                }
                pos = q;
                node = body->next;
                continue;
            }
            int s = l->slot;
            int n = counts[s];
            if (n >= l->min && l->max >= 0 && n >= l->max) {
                node = body->next;
                continue;
            }
            if (n >= l->min) {
                if (!(e = push(&m)))
                    goto overflow;
                e->tag = T_RESUME, e->node = body->next, e->a = pos;
            }
            if (!(e = push(&m)))
                goto overflow;
            e->tag = T_LOOP, e->idx = s, e->n = counts[s], e->a = starts[s];
            starts[s] = pos;
            node = body->op.list;
            continue;
        }
        case RX_LOOP_BODY:
            node = node->op.list;
            continue;
        default:
            result = REG_EINTERNAL;
            goto done;
        }
        node = node->next;
        continue;

    fail:
        for (;;) {
            if (m.sp == 0)
                goto done;
            e = &m.stack[m.sp - 1];
            switch (e->tag) {
            case T_GROUP:
                gopen[e->idx] = e->a, gsp[e->idx] = e->b, gep[e->idx] = e->c;
                m.sp--;
                continue;
            case T_LOOP:
                counts[e->idx] = e->n, starts[e->idx] = e->a;
                m.sp--;
                continue;
            case T_RETREAT:
                pos = e->b;
                node = e->node;
                if (e->b > e->a)
                    e->b--;
                else
                    m.sp--;
                break;
            default:
                node = e->node;
                pos = e->a;
                m.sp--;
                // Back at the search: the leftmost start with a match is
                // found, and the longest match there is the best one.
                if (best >= 0 && is_search(node->kind))
                    goto done;
                break;
            }
            break;
        }
    }

overflow:
    result = REG_ESTACK;
done:
    if (best >= 0 && result == REG_NOMATCH)
        result = 0;
    if (!first_success && result <= REG_NOMATCH) {
        for (size_t i = 0; i < nmatch; i++) {
            regmatch_t *r = &pmatch[i];
            if (result == 0 && (int)i < ngroups && bsp[i]) {
                r->rm_sp = bsp[i];
                r->rm_ep = bep[i];
                r->rm_so = (regoff_t)(bsp[i] - string);
                r->rm_eo = (regoff_t)(bep[i] - string);
            } else {
                set_unset(r);
            }
        }
    }
    if (m.heap)
        free(m.stack);
    free(heap_state);
    free(memo.index);
    free(memo.keys);
    return result;
}
