// The output forms of the diff engine: normal, context, ed script (reverse
// or forward), RCS, change list, #ifdef merge and troff change marks.  The
// matching methods call the steps below; each writes the selected form.
#include "diff_engine.h"
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum class Form { Context, Ifdef, Rcs, Marks, Counts, Ed, Forward, Normal };

static Form form_of(const DiffContext *ctx)
{
    if (ctx->context > 0)
        return Form::Context;
    if (ctx->ifdef_name)
        return Form::Ifdef;
    if (ctx->flags & DIFF_RCS)
        return Form::Rcs;
    if (!(ctx->flags & DIFF_ED)) {
        if (ctx->flags & DIFF_MARKS)
            return Form::Marks;
        if (ctx->flags & DIFF_COUNTS)
            return Form::Counts;
        return Form::Normal;
    }
    return (ctx->flags & DIFF_FORWARD) ? Form::Forward : Form::Ed;
}

// An ed script edits from the bottom up, so its changes are collected in
// the forward walk and printed backwards at the end.
static bool collecting(const DiffContext *ctx)
{
    return form_of(ctx) == Form::Ed;
}

// A last line without a newline still ends as a complete line, so that it
// is never glued to whatever is printed next.
static void put_line(DiffContext *ctx, const char *prefix, const char *line)
{
    FILE *o = ctx->out;
    if (prefix)
        fputs(prefix, o);
    size_t n = strlen(line);
    fwrite(line, 1, n, o);
    if (n == 0 || line[n - 1] != '\n')
        putc('\n', o);
}

static void print_header(DiffContext *ctx)
{
    if (ctx->header) {
        fputs(ctx->header, ctx->out);
        ctx->header = nullptr;
    }
}

static void print_range(DiffContext *ctx, long first, long last, char sep)
{
    fprintf(ctx->out, "%ld", first);
    if (last != first)
        fprintf(ctx->out, "%c%ld", sep, last);
}

static void add_change(DiffContext *ctx, const DiffChange *c)
{
    if (ctx->change_fill == ctx->change_cap) {
        ctx->change_cap = ctx->change_cap ? ctx->change_cap * 2 : 64;
        ctx->changes = (DiffChange *)diff_alloc(ctx, ctx->changes,
                                                (size_t)ctx->change_cap * sizeof(DiffChange));
    }
    ctx->changes[ctx->change_fill++] = *c;
}

// ---- Change commands ------------------------------------------------------------

static void print_command(DiffContext *ctx, const DiffChange *c)
{
    FILE *o = ctx->out;
    char l = c->letter;
    ctx->letter = l;
    print_header(ctx);
    switch (form_of(ctx)) {
    case Form::Context:
        return;
    case Form::Ifdef:
        fprintf(o, "%s%s\n", l == 'a' ? "#ifdef " : "#ifndef ", ctx->ifdef_name);
        return;
    case Form::Rcs:
        if (l == 'a')
            fprintf(o, "a%ld %ld\n", c->last1, c->added);
        else if (l == 'd')
            fprintf(o, "d%ld %ld\n", c->first1, c->deleted);
        else
            fprintf(o, "d%ld %ld\na%ld %ld\n", c->first1, c->deleted, c->last1, c->added);
        return;
    case Form::Marks:
        ctx->mark_pending = 0;
        return;
    case Form::Counts:
        fprintf(o, "%c %ld %ld %ld %ld\n", l, c->first1, c->deleted, c->first2, c->added);
        return;
    case Form::Normal:
        print_range(ctx, c->first1, c->last1, ',');
        putc(l, o);
        print_range(ctx, c->first2, c->last2, ',');
        break;
    case Form::Forward:
        putc(l, o);
        print_range(ctx, c->first1, c->last1, ' ');
        break;
    case Form::Ed:
        print_range(ctx, c->first1, c->last1, ',');
        putc(l, o);
        break;
    }
    putc('\n', o);
}

void out_deleted(DiffContext *ctx, const char *line)
{
    switch (form_of(ctx)) {
    case Form::Context:
    case Form::Counts:
    case Form::Rcs:
    case Form::Ed:
    case Form::Forward:
        return;
    case Form::Marks:
        if (ctx->letter == 'd' && line[0] != '.' && !ctx->mark_pending) {
            fputs(".mc \\(**\n", ctx->out);
            ctx->mark_pending = 1;
        }
        return;
    case Form::Ifdef:
        put_line(ctx, nullptr, line);
        return;
    case Form::Normal:
        put_line(ctx, "< ", line);
        return;
    }
}

void out_separator(DiffContext *ctx)
{
    if (ctx->letter != 'c')
        return;
    switch (form_of(ctx)) {
    case Form::Ifdef:
        fputs("#else\n", ctx->out);
        return;
    case Form::Marks:
        if (ctx->mark_pending) {
            fputs(".mc\n", ctx->out);
            ctx->mark_pending = 0;
        }
        return;
    case Form::Normal:
        fputs("---\n", ctx->out);
        return;
    default:
        return;
    }
}

static bool is_single_period(const char *line)
{
    return line[0] == '.' && (line[1] == 0 || (line[1] == '\n' && line[2] == 0));
}

void out_added(DiffContext *ctx, const char *line)
{
    switch (form_of(ctx)) {
    case Form::Context:
    case Form::Counts:
        return;
    case Form::Marks:
        if (line[0] != '.' && !ctx->mark_pending) {
            fputs(ctx->mark_text, ctx->out);
            ctx->mark_pending = 1;
        }
        put_line(ctx, nullptr, line);
        return;
    case Form::Ed:
        // A lone "." would end ed's text input: enter it as "..", end the
        // input, strip the extra period from that one line and go on
        // appending after it.  No other line is touched.
        if (is_single_period(line)) {
            fputs("..\n.\ns/.//\na\n", ctx->out);
            return;
        }
        put_line(ctx, nullptr, line);
        return;
    case Form::Rcs:
    case Form::Forward:
    case Form::Ifdef:
        put_line(ctx, nullptr, line);
        return;
    case Form::Normal:
        put_line(ctx, "> ", line);
        return;
    }
}

void out_change_end(DiffContext *ctx)
{
    switch (form_of(ctx)) {
    case Form::Ifdef:
        fputs("#endif\n", ctx->out);
        return;
    case Form::Ed:
    case Form::Forward:
        if (ctx->letter != 'd')
            fputs(".\n", ctx->out);
        return;
    case Form::Marks:
        if (ctx->mark_pending) {
            fputs(".mc\n", ctx->out);
            ctx->mark_pending = 0;
        }
        return;
    default:
        return;
    }
}

// ---- Context form -------------------------------------------------------------------

// The read state of both inputs, kept while a hunk re-reads its lines.
struct SavedRead {
    long offset, line_start, line_offset;
    int loaded, ended;
};

static void save_files(DiffContext *ctx, SavedRead *saved)
{
    for (int s = 0; s < 2; s++) {
        DiffFile *f = &ctx->file[s];
        saved[s].offset = f->offset;
        saved[s].line_start = f->line_start;
        saved[s].line_offset = ctx->line_offset[s];
        saved[s].loaded = f->loaded;
        saved[s].ended = f->ended;
        memcpy(ctx->saved_line[s], f->line, sizeof f->line);
    }
}

static void restore_files(DiffContext *ctx, const SavedRead *saved)
{
    for (int s = 0; s < 2; s++) {
        diff_seek(ctx, s, saved[s].offset);
        DiffFile *f = &ctx->file[s];
        f->loaded = saved[s].loaded;
        f->ended = saved[s].ended;
        f->line_start = saved[s].line_start;
        ctx->line_offset[s] = saved[s].line_offset;
        memcpy(f->line, ctx->saved_line[s], sizeof f->line);
    }
}

static long count_of(const DiffChange *c, int side) { return side ? c->added : c->deleted; }
static long last_of(const DiffChange *c, int side) { return side ? c->last2 : c->last1; }

static void print_side(DiffContext *ctx, int side, long first, long last, bool show)
{
    static const char *const open[2] = { "*** ", "--- " };
    static const char *const close[2] = { " ****\n", " ----\n" };
    FILE *o = ctx->out;
    fputs(open[side], o);
    if (last < first)
        fprintf(o, "%ld", last);
    else
        print_range(ctx, first, last, ',');
    fputs(close[side], o);
    if (!show)
        return;
    diff_seek(ctx, side, ctx->hunk_pos[side]);
    long ci = 0;
    for (long line = first; line <= last; line++) {
        if (diff_read_line(ctx, side) != READ_LINE)
            break;
        const char *marker = "  ";
        while (ci < ctx->change_fill && (count_of(&ctx->changes[ci], side) == 0 ||
                                         last_of(&ctx->changes[ci], side) < line))
            ci++;
        if (ci < ctx->change_fill) {
            const DiffChange *c = &ctx->changes[ci];
            if (line >= (side ? c->first2 : c->first1))
                marker = c->letter == 'c' ? "! " : side ? "+ " : "- ";
        }
        put_line(ctx, marker, ctx->file[side].line);
        diff_next_line(ctx, side);
    }
}

static void print_hunk(DiffContext *ctx, long trailing)
{
    SavedRead saved[2];
    FILE *o = ctx->out;
    print_header(ctx);
    if (ctx->hunks++ == 0) {
        for (int s = 0; s < 2; s++) {
            time_t t = ctx->file[s].status.st_mtime;
            fprintf(o, "%s %s %s", s ? "---" : "***", ctx->file[s].name, ctime(&t));
        }
    }
    fputs("***************\n", o);
    save_files(ctx, saved);
    const DiffChange *last = &ctx->changes[ctx->change_fill - 1];
    bool del = false, add = false;
    for (long i = 0; i < ctx->change_fill; i++) {
        del |= ctx->changes[i].deleted > 0;
        add |= ctx->changes[i].added > 0;
    }
    print_side(ctx, 0, ctx->hunk_first[0], last->last1 + trailing, del);
    print_side(ctx, 1, ctx->hunk_first[1], last->last2 + trailing, add);
    restore_files(ctx, saved);
    ctx->change_fill = 0;
}

static void context_unchanged(DiffContext *ctx)
{
    long n = ctx->context;
    long *slot = &ctx->ring[2 * ctx->ring_next];
    slot[0] = ctx->file[0].line_start;
    slot[1] = ctx->file[1].line_start;
    ctx->ring_next = (ctx->ring_next + 1) % n;
    if (ctx->ring_fill < n)
        ctx->ring_fill++;
    if (ctx->change_fill > 0 && ++ctx->since_change == 2 * n) {
        print_hunk(ctx, n);
        ctx->ring_fill = n;
    }
}

static void context_change(DiffContext *ctx, DiffChange *c)
{
    if (ctx->change_fill == 0) {
        long lead = ctx->ring_fill;
        long n = ctx->context;
        if (lead > 0) {
            long oldest = (ctx->ring_next - lead + n) % n;
            ctx->hunk_pos[0] = ctx->ring[2 * oldest];
            ctx->hunk_pos[1] = ctx->ring[2 * oldest + 1];
        } else {
            ctx->hunk_pos[0] = c->pos1;
            ctx->hunk_pos[1] = c->pos2;
        }
        ctx->hunk_first[0] = (c->deleted ? c->first1 : c->last1 + 1) - lead;
        ctx->hunk_first[1] = (c->added ? c->first2 : c->last2 + 1) - lead;
    }
    add_change(ctx, c);
    ctx->since_change = 0;
    ctx->ring_fill = 0;
    ctx->ring_next = 0;
}

// ---- Steps called by the methods ------------------------------------------------------

void out_unchanged(DiffContext *ctx, const char *line)
{
    switch (form_of(ctx)) {
    case Form::Context:
        context_unchanged(ctx);
        return;
    case Form::Ifdef:
    case Form::Marks:
        put_line(ctx, nullptr, line);
        return;
    default:
        return;
    }
}

void out_whole_change(DiffContext *ctx, char letter, long d, long a)
{
    diff_read_line(ctx, 0);
    diff_read_line(ctx, 1);
    DiffChange c;
    c.letter = letter;
    c.deleted = d;
    c.added = a;
    long o1 = ctx->line_offset[0], o2 = ctx->line_offset[1];
    c.first1 = letter == 'a' ? o1 : o1 + 1;
    c.last1 = o1 + d;
    c.first2 = letter == 'd' ? o2 : o2 + 1;
    c.last2 = o2 + a;
    c.pos1 = ctx->file[0].line_start;
    c.pos2 = ctx->file[1].line_start;
    Form f = form_of(ctx);
    if (f == Form::Context || collecting(ctx)) {
        ctx->change_count++;
        if (f == Form::Context)
            context_change(ctx, &c);
        else
            add_change(ctx, &c);
        for (long i = 0; i < d; i++)
            diff_next_line(ctx, 0);
        for (long i = 0; i < a; i++)
            diff_next_line(ctx, 1);
        return;
    }
    ctx->change_count++;
    print_command(ctx, &c);
    for (long i = 0; i < d; i++) {
        if (diff_read_line(ctx, 0) == READ_LINE)
            out_deleted(ctx, ctx->file[0].line);
        diff_next_line(ctx, 0);
    }
    out_separator(ctx);
    for (long i = 0; i < a; i++) {
        if (diff_read_line(ctx, 1) == READ_LINE)
            out_added(ctx, ctx->file[1].line);
        diff_next_line(ctx, 1);
    }
    out_change_end(ctx);
}

void out_finish(DiffContext *ctx)
{
    if (form_of(ctx) == Form::Context) {
        if (ctx->change_fill > 0)
            print_hunk(ctx, ctx->since_change < ctx->context ? ctx->since_change : ctx->context);
        return;
    }
    if (!collecting(ctx))
        return;
    for (long i = ctx->change_fill - 1; i >= 0; i--) {
        const DiffChange *c = &ctx->changes[i];
        print_command(ctx, c);
        if (c->added) {
            diff_seek(ctx, 1, c->pos2);
            for (long k = 0; k < c->added; k++) {
                if (diff_read_line(ctx, 1) == READ_LINE)
                    out_added(ctx, ctx->file[1].line);
                diff_next_line(ctx, 1);
            }
        }
        out_change_end(ctx);
    }
    ctx->change_fill = 0;
}
