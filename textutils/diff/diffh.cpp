// The half-hearted method: for inputs too large for the Hunt-McIlroy
// method.  From the first differing lines it reads both inputs in step and
// stops at the first pair of equal hashes, searching pairs by the total
// number of lines read; the lines before that pair are the change.  Only
// the hashes of the pending lines are kept, so memory follows the size of
// one change, not of the files.
#include "diff_engine.h"
#include <stdlib.h>
#include <string.h>

// Hash of the position after the last line: equal only to itself, and
// never equal to a real line's 16-bit hash.
enum : unsigned { HALF_END = 0x10000 };

struct Pending {
    unsigned *hash;
    long fill, cap;
    int ended;
};

static void push_line(DiffContext *ctx, int side, Pending *p)
{
    if (p->ended)
        return;
    if (p->fill == p->cap) {
        p->cap = p->cap ? p->cap * 2 : 200;
        p->hash = (unsigned *)diff_alloc(ctx, p->hash, (size_t)p->cap * sizeof(unsigned));
    }
    if (diff_read_line(ctx, side) == READ_LINE) {
        p->hash[p->fill++] = ctx->hash(ctx, ctx->file[side].line) & 0xFFFF;
        diff_next_line(ctx, side);
    } else {
        p->hash[p->fill++] = HALF_END;
        p->ended = 1;
    }
}

// Finds the pair (d, a) of the smallest d + a whose lines have equal
// hashes; the first pair of the round is known to differ as text.
static void find_resync(DiffContext *ctx, Pending *one, Pending *two, long *d, long *a)
{
    push_line(ctx, 0, one);
    push_line(ctx, 1, two);
    if (one->hash[0] == two->hash[0]) {
        // Equal hashes of lines that differ: a change of one line each.
        *d = *a = 1;
        return;
    }
    for (long s = 1;; s++) {
        push_line(ctx, 0, one);
        push_line(ctx, 1, two);
        for (long i = 0; i <= s; i++) {
            long j = s - i;
            if (i < one->fill && j < two->fill && one->hash[i] == two->hash[j]) {
                *d = i;
                *a = j;
                return;
            }
        }
    }
}

Status *diff_half(DiffContext *ctx)
{
    Pending one, two;
    memset(&one, 0, sizeof one);
    memset(&two, 0, sizeof two);
    for (;;) {
        long base[2] = { ctx->line_offset[0], ctx->line_offset[1] };
        long start[2] = { ctx->file[0].line_start, ctx->file[1].line_start };
        if (!ctx->file[0].loaded)
            start[0] = ctx->file[0].offset;
        if (!ctx->file[1].loaded)
            start[1] = ctx->file[1].offset;
        one.fill = two.fill = 0;
        one.ended = two.ended = 0;
        long d, a;
        find_resync(ctx, &one, &two, &d, &a);
        for (int s = 0; s < 2; s++) {
            diff_seek(ctx, s, start[s]);
            ctx->line_offset[s] = base[s];
        }
        out_whole_change(ctx, d == 0 ? 'a' : a == 0 ? 'd' : 'c', d, a);
        if (diff_skip_common(ctx))
            break;
    }
    free(one.hash);
    free(two.hash);
    return nullptr;
}
