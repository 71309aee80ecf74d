// The diff engine's driver, its line reader, line hash and line compare,
// and the Hunt-McIlroy longest-common-subsequence method.
#include "diff_engine.h"
#include "strbuf.h"
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>

extern const StatusTable status_generic_table;
extern const StatusTable status_diff_table;

enum : int { ESCAPE_NO_MEMORY = 1, ESCAPE_INTERNAL = 2 };

void *diff_alloc(DiffContext *ctx, void *old, size_t size)
{
    void *p = realloc(old, size ? size : 1);
    if (!p)
        longjmp(ctx->escape, ESCAPE_NO_MEMORY);
    return p;
}

// ---- Line reader ----------------------------------------------------------

// The inputs are read through buffers of their own over the descriptors:
// every line is read at least twice, by position.
void diff_seek(DiffContext *ctx, int side, long position)
{
    DiffFile *f = &ctx->file[side];
    if (position >= f->buf_start && position <= f->buf_start + f->buf_len) {
        f->buf_pos = (int)(position - f->buf_start);
    } else {
        lseek(f->fd, position, SEEK_SET);
        f->buf_start = position;
        f->buf_len = f->buf_pos = 0;
    }
    f->offset = position;
    f->loaded = 0;
}

static int file_getc(DiffFile *f)
{
    if (f->buf_pos < f->buf_len)
        return (unsigned char)f->buf[f->buf_pos++];
    f->buf_start += f->buf_len;
    f->buf_pos = 0;
    int n = (int)read(f->fd, f->buf, sizeof f->buf);
    if (n <= 0) {
        f->buf_len = 0;
        if (n < 0)
            f->read_error = errno ? errno : 5;
        return EOF;
    }
    f->buf_len = n;
    return (unsigned char)f->buf[f->buf_pos++];
}

// A CR LF pair reads as LF, as text mode would have it, but positions stay
// true byte offsets for seeking.  A NUL byte, or a line that does not fit
// the buffer with its newline, makes the input binary: the comparison stops
// there and the result says so.
int diff_read_line(DiffContext *ctx, int side)
{
    DiffFile *f = &ctx->file[side];
    if (f->loaded)
        return f->ended;
    f->loaded = 1;
    f->line_start = f->offset;
    if (f->binary && f->line_start >= f->binary_at)
        return f->ended = READ_END;
    char *b = f->line;
    {
        // Fast path: the whole line, without CR or NUL, is in the buffer.
        const char *p = f->buf + f->buf_pos, *q = p;
        long room = f->buf_len - f->buf_pos;
        const char *limit = p + (room < DIFF_LINE_MAX - 1 ? room : DIFF_LINE_MAX - 1);
        char *o = b;
        while (q < limit) {
            char ch = *q++;
            if (ch == '\r' || ch == 0)
                break;
            *o++ = ch;
            if (ch == '\n') {
                int n = (int)(q - p);
                b[n] = 0;
                f->buf_pos += n;
                f->offset += n;
                return f->ended = READ_LINE;
            }
        }
    }
    int n = 0, c;
    long used = 0;
    while ((c = file_getc(f)) != EOF) {
        used++;
        if (c == '\r') {
            int d = file_getc(f);
            if (d == '\n') {
                used++;
                c = '\n';
            } else if (d != EOF) {
                f->buf_pos--;
            }
        }
        if (c == 0 || n >= DIFF_LINE_MAX - 1) {
            ctx->read_status[side] = READ_BINARY;
            f->binary = 1;
            f->binary_at = f->line_start;
            f->offset += used;
            return f->ended = READ_END;
        }
        b[n++] = (char)c;
        if (c == '\n')
            break;
    }
    if (c == EOF && f->read_error) {
        ctx->read_status[side] = READ_BINARY;
        f->binary = 1;
        f->binary_at = f->line_start;
        return f->ended = READ_END;
    }
    f->offset += used;
    b[n] = 0;
    if (n == 0)
        return f->ended = READ_END;
    // With -b, -n, -N and -w a carriage return that ends the line (before
    // the newline or in its place) ends it as a newline would.
    if (ctx->flags & (DIFF_BLANKS | DIFF_RCS | DIFF_COUNTS | DIFF_WHITE)) {
        char *cr = strchr(b, '\r');
        if (cr && (cr[1] == 0 || cr[2] == 0)) {
            cr[0] = '\n';
            cr[1] = 0;
        }
    }
    return f->ended = READ_LINE;
}

void diff_next_line(DiffContext *ctx, int side)
{
    DiffFile *f = &ctx->file[side];
    if (!f->loaded)
        diff_read_line(ctx, side);
    if (f->ended == READ_LINE)
        ctx->line_offset[side]++;
    f->loaded = 0;
}

// ---- Line hash and compare --------------------------------------------------

// The next byte of a line as -b, -w and -i see it; 0 at the end.
static int normal_byte(unsigned flags, const unsigned char **pp)
{
    const unsigned char *p = *pp;
    for (;;) {
        int c = *p;
        if (!c)
            return 0;
        if (isspace(c) && (flags & (DIFF_WHITE | DIFF_BLANKS))) {
            while (*p && isspace(*p))
                p++;
            if (flags & DIFF_WHITE)
                continue;
            *pp = p;
            return *p ? ' ' : 0;
        }
        *pp = p + 1;
        return (flags & DIFF_FOLD) ? tolower(c) : c;
    }
}

// The low 16 bits are the line's CRC-16; the high 16 bits, a second hash
// of the same bytes, keep different lines with equal CRCs apart, so that
// they rarely become false matches that then show as extra changes.
static uint16_t crc_table[256];
static bool crc_table_ready;

// The CRC-16 step of crc16_update, inline: entry b is the step of b from 0.
static void make_crc_table(void)
{
    for (int b = 0; b < 256; b++) {
        uint16_t h = 0;
        crc_table[b] = (uint16_t)crc16_update(&h, b);
    }
    crc_table_ready = true;
}

static unsigned line_hash(DiffContext *ctx, const char *line)
{
    unsigned h = 0, g = 0;
    unsigned flags = ctx->flags & (DIFF_WHITE | DIFF_BLANKS | DIFF_FOLD);
    const unsigned char *p = (const unsigned char *)line;
    if (!flags) {
        for (; *p; p++) {
            h = crc_table[(h ^ *p) & 0xFF] ^ (h >> 8);
            g = g * 31 + *p;
        }
    } else {
        int c;
        while ((c = normal_byte(flags, &p)) != 0) {
            h = crc_table[(h ^ (unsigned)c) & 0xFF] ^ (h >> 8);
            g = g * 31 + (unsigned)c;
        }
    }
    return (h & 0xFFFF) | ((g ^ (g >> 16)) << 16);
}

static int line_compare(DiffContext *ctx, const char *a, const char *b)
{
    unsigned flags = ctx->flags & (DIFF_WHITE | DIFF_BLANKS | DIFF_FOLD);
    if (!flags)
        return strcmp(a, b);
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (;;) {
        int c = normal_byte(flags, &p), d = normal_byte(flags, &q);
        if (c != d || !c)
            return c - d;
    }
}

// ---- Opening and closing ----------------------------------------------------

static Status *open_input(DiffContext *ctx, int side, const char *name)
{
    DiffFile *f = &ctx->file[side];
    int fd;
    if (strcmp(name, "-") == 0) {
        f->name = "STDIN";
        f->is_stdin = 1;
        fd = 0;
    } else {
        f->name = name;
        fd = open(name, O_RDONLY | O_BINARY);
        if (fd < 0)
            return status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss", name,
                              strerror(errno));
    }
    f->fd = fd;
    fstat(fd, &f->status);
    unsigned type = f->status.st_mode & S_IFMT;
    if (type == S_IFREG || type == 0x6000)
        return nullptr;
    // Every later step seeks, so a pipe or a device is copied first.
    char *tmp = nullptr;
    int copy = -1;
    // tempnam proposes a free name; another process may take it first.
    for (int tries = 0; copy < 0 && tries < 100; tries++) {
        free(tmp);
        tmp = tempnam(nullptr, "diff");
        if (!tmp)
            return status_new(&status_generic_table, nullptr, ST_NO_TEMP_NAME, errno, "");
        copy = open(tmp, O_RDWR | O_CREAT | O_EXCL | O_BINARY, 0600);
        if (copy < 0 && errno != EEXIST)
            break;
    }
    if (copy < 0) {
        int e = errno;
        Status *st = status_new(&status_generic_table, nullptr, ST_CANT_OPEN, e, "ss", tmp,
                                strerror(e));
        free(tmp);
        return st;
    }
    f->spool_name = tmp;
    int n;
    while ((n = (int)read(fd, f->buf, sizeof f->buf)) > 0)
        if (write(copy, f->buf, (size_t)n) != n) {
            int e = errno;
            close(copy);
            return status_new(&status_generic_table, nullptr, ST_WRITE_ERROR, e, "ss", tmp,
                              strerror(e));
        }
    int e = errno;
    if (!f->is_stdin)
        close(fd);
    f->is_stdin = 0;
    f->fd = copy;
    if (n < 0)
        return status_new(&status_generic_table, nullptr, ST_READ_ERROR, e, "ss", f->name,
                          strerror(e));
    lseek(copy, 0, SEEK_SET);
    return nullptr;
}

static void close_input(DiffFile *f)
{
    if (f->fd >= 0 && !f->is_stdin)
        close(f->fd);
    f->fd = -1;
    if (f->spool_name) {
        remove(f->spool_name);
        free(f->spool_name);
        f->spool_name = nullptr;
    }
}

// ---- Common lines -------------------------------------------------------------

int diff_skip_common(DiffContext *ctx)
{
    for (;;) {
        ctx->pass_start[0] = ctx->file[0].offset;
        ctx->pass_start[1] = ctx->file[1].offset;
        int r1 = diff_read_line(ctx, 0), r2 = diff_read_line(ctx, 1);
        ctx->pass_start[0] = ctx->file[0].line_start;
        ctx->pass_start[1] = ctx->file[1].line_start;
        if (r1 && r2)
            return 1;
        if (r1 || r2 || ctx->compare(ctx, ctx->file[0].line, ctx->file[1].line) != 0)
            return 0;
        out_unchanged(ctx, ctx->file[1].line);
        diff_next_line(ctx, 0);
        diff_next_line(ctx, 1);
    }
}

static int quick_differ(DiffContext *ctx)
{
    DiffFile *a = &ctx->file[0], *b = &ctx->file[1];
    for (;;) {
        int c = file_getc(a), d = file_getc(b);
        if (c != d)
            return 1;
        if (c == EOF)
            return 0;
    }
}

// ---- Hunt-McIlroy -----------------------------------------------------------------

struct Candidate {
    long line1, line2;
    long previous;         // index of the candidate before it, -1 for none
};

// A set of indexes 0..n-1 as bits, with a bit per word of bits that is set
// when that word is not 0: finding the next member skips 1024 absent
// indexes per summary word.
struct FreeSet {
    uint32_t *bits, *summary;
    long words;
};

static void free_set_init(DiffContext *ctx, FreeSet *s, long n)
{
    s->words = n / 32 + 1;
    long sw = s->words / 32 + 1;
    s->bits = (uint32_t *)diff_alloc(ctx, nullptr, (size_t)s->words * sizeof(uint32_t));
    s->summary = (uint32_t *)diff_alloc(ctx, nullptr, (size_t)sw * sizeof(uint32_t));
    memset(s->bits, 0, (size_t)s->words * sizeof(uint32_t));
    memset(s->summary, 0, (size_t)sw * sizeof(uint32_t));
    for (long i = 0; i < n; i++)
        s->bits[i >> 5] |= 1u << (i & 31);
    for (long w = 0; w < s->words; w++)
        if (s->bits[w])
            s->summary[w >> 5] |= 1u << (w & 31);
}

static inline void free_set_add(FreeSet *s, long i)
{
    s->bits[i >> 5] |= 1u << (i & 31);
    s->summary[i >> 10] |= 1u << ((i >> 5) & 31);
}

static inline void free_set_remove(FreeSet *s, long i)
{
    if (!(s->bits[i >> 5] &= ~(1u << (i & 31))))
        s->summary[i >> 10] &= ~(1u << ((i >> 5) & 31));
}

// The smallest member in from..hi-1, or hi.
static long free_set_next(const FreeSet *s, long from, long hi)
{
    if (from >= hi)
        return hi;
    long w = from >> 5;
    uint32_t word = s->bits[w] & (~0u << (from & 31));
    if (!word) {
        w++;
        long sw = w >> 5;
        if (w * 32 >= hi)
            return hi;
        uint32_t sword = s->summary[sw] & ((w & 31) ? ~0u << (w & 31) : ~0u);
        while (!sword) {
            sw++;
            if (sw * 1024 >= hi)
                return hi;
            sword = s->summary[sw];
        }
        w = sw * 32 + __builtin_ctz(sword);
        if (w * 32 >= hi)
            return hi;
        word = s->bits[w];
    }
    long i = w * 32 + __builtin_ctz(word);
    return i < hi ? i : hi;
}

struct Pass {
    long p1, p2, r1, r2;
    unsigned *hash1;       // 1..p1
    unsigned *hash2;       // 1..p2
    long *sorted;          // file-2 line numbers of lines 1..r2 ordered by hash
    long *bucket;          // 65537 run starts into sorted
    long *match;           // 0..p1+1
    Candidate *cand;
    long cand_fill, cand_cap;
    long *k_cand;          // the k-candidate vector
    long *k_line;          // file-2 line of each k-candidate
    long *where;           // index in sorted of each file-2 line
    FreeSet open;          // indexes in sorted of lines no k_line holds
    int more;
};

static void pass_free(Pass *p)
{
    free(p->hash1);
    free(p->hash2);
    free(p->sorted);
    free(p->bucket);
    free(p->match);
    free(p->cand);
    free(p->k_cand);
    free(p->k_line);
    free(p->where);
    free(p->open.bits);
    free(p->open.summary);
    memset(p, 0, sizeof *p);
}

// Reads the hashes of up to the segment length lines from the pass start;
// returns the count and leaves the input at the pass start again.
static long read_hashes(DiffContext *ctx, int side, unsigned **out, Pass *pass, Status **st)
{
    long cap = 500, n = 0;
    // Kept in the pass at once, so that an escape frees it.
    unsigned *h = (unsigned *)diff_alloc(ctx, nullptr, (size_t)(cap + 2) * sizeof *h);
    *out = h;
    long base = ctx->line_offset[side];
    diff_seek(ctx, side, ctx->pass_start[side]);
    while (diff_read_line(ctx, side) == READ_LINE) {
        if (n >= ctx->segment) {
            if (!ctx->bdiff)
                *st = status_new(&status_diff_table, nullptr, ST_DIFF_TOO_MANY_LINES, 0, "s",
                                 ctx->file[side].name);
            pass->more = 1;
            break;
        }
        if (n + 1 >= cap) {
            if (cap > 0x3FFFFFFF / (long)sizeof *h)
                longjmp(ctx->escape, ESCAPE_NO_MEMORY);
            cap *= 2;
            h = (unsigned *)diff_alloc(ctx, h, (size_t)(cap + 2) * sizeof *h);
            *out = h;
        }
        h[++n] = ctx->hash(ctx, ctx->file[side].line);
        diff_next_line(ctx, side);
    }
    ctx->next_pass[side] = ctx->file[side].loaded ? ctx->file[side].line_start
                                                  : ctx->file[side].offset;
    ctx->line_offset[side] = base;
    diff_seek(ctx, side, ctx->pass_start[side]);
    *out = h;
    return n;
}

static long new_candidate(DiffContext *ctx, Pass *p, long i, long y, long previous)
{
    if (p->cand_fill == p->cand_cap) {
        p->cand_cap = p->cand_cap ? p->cand_cap * 2 : 500;
        p->cand = (Candidate *)diff_alloc(ctx, p->cand, (size_t)p->cand_cap * sizeof *p->cand);
    }
    Candidate *c = &p->cand[p->cand_fill];
    c->line1 = i;
    c->line2 = y;
    c->previous = previous;
    return p->cand_fill++;
}

// Candidate c becomes position r's; the line it replaces is free again.
static void set_position(Pass *p, long r, long c, long line)
{
    long old = p->k_line[r];
    if (old > 0 && old <= p->r2)
        free_set_add(&p->open, p->where[old]);
    free_set_remove(&p->open, p->where[line]);
    p->k_cand[r] = c;
    p->k_line[r] = line;
}

static const unsigned *sort_hashes;

static int by_hash_then_line(const void *a, const void *b)
{
    long x = *(const long *)a, y = *(const long *)b;
    if (sort_hashes[x] != sort_hashes[y])
        return sort_hashes[x] < sort_hashes[y] ? -1 : 1;
    return x < y ? -1 : x > y;
}

// Finds the longest common subsequence of the hashes of lines 1..r1 and
// 1..r2.  k_line[l] is the smallest file-2 line at which a common
// subsequence of length l can end (k_line[k + 1] is a fence above every
// line); each file-1 line walks the file-2 lines of its hash from the
// lowest up and makes at most one candidate per position.
static void match_lines(DiffContext *ctx, Pass *p)
{
    long r1 = p->r1, r2 = p->r2;
    p->bucket = (long *)diff_alloc(ctx, nullptr, 65537 * sizeof(long));
    memset(p->bucket, 0, 65537 * sizeof(long));
    for (long j = 1; j <= r2; j++)
        p->bucket[(p->hash2[j] & 0xFFFF) + 1]++;
    for (long h = 1; h <= 65536; h++)
        p->bucket[h] += p->bucket[h - 1];
    p->sorted = (long *)diff_alloc(ctx, nullptr, (size_t)(r2 + 1) * sizeof(long));
    {
        long *fill = (long *)diff_alloc(ctx, nullptr, 65536 * sizeof(long));
        memcpy(fill, p->bucket, 65536 * sizeof(long));
        for (long j = 1; j <= r2; j++)
            p->sorted[fill[p->hash2[j] & 0xFFFF]++] = j;
        free(fill);
    }
    // Within a bucket of equal CRCs, order by the whole hash, then by line
    // (insertion sort: buckets are small, and a bucket of equal lines is
    // already in order).
    for (long h = 0; h < 65536; h++) {
        long lo = p->bucket[h], hi = p->bucket[h + 1];
        if (hi - lo > 32) {
            sort_hashes = p->hash2;
            qsort(p->sorted + lo, (size_t)(hi - lo), sizeof(long), by_hash_then_line);
            continue;
        }
        for (long m = lo + 1; m < hi; m++) {
            long y = p->sorted[m];
            unsigned key = p->hash2[y];
            long k = m;
            while (k > lo && p->hash2[p->sorted[k - 1]] > key) {
                p->sorted[k] = p->sorted[k - 1];
                k--;
            }
            p->sorted[k] = y;
        }
    }
    long lim = (r1 < r2 ? r1 : r2) + 2;
    p->k_cand = (long *)diff_alloc(ctx, nullptr, (size_t)lim * sizeof(long));
    p->k_line = (long *)diff_alloc(ctx, nullptr, (size_t)lim * sizeof(long));
    p->where = (long *)diff_alloc(ctx, nullptr, (size_t)(r2 + 1) * sizeof(long));
    for (long m = 0; m < r2; m++)
        p->where[p->sorted[m]] = m;
    free_set_init(ctx, &p->open, r2);
    long k = 0;
    p->k_cand[0] = -1;
    p->k_line[0] = 0;
    p->k_line[1] = r2 + 1;      // the fence
    for (long i = 1; i <= r1; i++) {
        unsigned key = p->hash1[i];
        long lo = p->bucket[key & 0xFFFF], hi = p->bucket[(key & 0xFFFF) + 1];
        // The run of the whole hash inside the bucket: the members of the
        // line's class, in ascending file-2 order.
        long a0 = lo, b0 = hi;
        while (a0 < b0) {
            long mid = (a0 + b0) / 2;
            if (p->hash2[p->sorted[mid]] < key)
                a0 = mid + 1;
            else
                b0 = mid;
        }
        lo = a0;
        b0 = hi;
        while (a0 < b0) {
            long mid = (a0 + b0) / 2;
            if (p->hash2[p->sorted[mid]] <= key)
                a0 = mid + 1;
            else
                b0 = mid;
        }
        hi = a0;
        if (lo == hi)
            continue;
        // The pending candidate c belongs at position r; it is stored once
        // the next one is made, so that positions above r keep the values
        // they had before this line.  A member that is already some
        // position's file-2 line, or that is not above the old line of
        // position r, makes nothing: only members above `bound` that are
        // no position's line are visited, so each step makes a candidate.
        long r = 0, c = -1, c_line = 0, bound = 0, m = lo;
        for (;;) {
            long a = m, b = hi;
            while (a < b) {
                long mid = (a + b) / 2;
                if (p->sorted[mid] <= bound)
                    a = mid + 1;
                else
                    b = mid;
            }
            m = free_set_next(&p->open, a, hi);
            if (m >= hi)
                break;
            long y = p->sorted[m];
            // l: the largest position in r..k whose line is below y.
            a = r;
            b = k;
            while (a < b) {
                long mid = (a + b + 1) / 2;
                if (p->k_line[mid] < y)
                    a = mid;
                else
                    b = mid - 1;
            }
            long l = a;
            if (p->k_line[l] >= y || p->k_line[l + 1] <= y)
                longjmp(ctx->escape, ESCAPE_INTERNAL);
            long previous = p->k_cand[l];
            if (r > 0)
                set_position(p, r, c, c_line);
            r = l + 1;
            c = new_candidate(ctx, p, i, y, previous);
            c_line = y;
            if (l == k) {
                if (k + 2 >= lim)
                    longjmp(ctx->escape, ESCAPE_INTERNAL);
                k++;
                p->k_line[k + 1] = r2 + 1;   // the old fence frees no line
                set_position(p, k, c, c_line);
                r = 0;
                break;
            }
            bound = p->k_line[r];
            m++;
        }
        if (r > 0)
            set_position(p, r, c, c_line);
    }
    p->match = (long *)diff_alloc(ctx, nullptr, (size_t)(p->p1 + 2) * sizeof(long));
    memset(p->match, 0, (size_t)(p->p1 + 2) * sizeof(long));
    for (long c = k ? p->k_cand[k] : -1; c >= 0; c = p->cand[c].previous)
        p->match[p->cand[c].line1] = p->cand[c].line2;
    for (long i = r1 + 1; i <= p->p1; i++)
        p->match[i] = i + r2 - r1;
    p->match[p->p1 + 1] = p->p2 + 1;
}

// Walks the pass: matched pairs are unchanged lines (unless the lines differ
// after all: equal hashes of different lines make a change), runs of
// unmatched lines are changes.
static void emit_pass(DiffContext *ctx, Pass *p)
{
    long i = 1, j = 1;
    long *match = p->match;
    while (i <= p->p1 || j <= p->p2) {
        if (i <= p->p1 && match[i] == j) {
            diff_read_line(ctx, 0);
            diff_read_line(ctx, 1);
            if (ctx->compare(ctx, ctx->file[0].line, ctx->file[1].line) == 0) {
                out_unchanged(ctx, ctx->file[1].line);
                diff_next_line(ctx, 0);
                diff_next_line(ctx, 1);
                i++;
                j++;
                continue;
            }
            match[i] = 0;
        }
        long m = i;
        while (m <= p->p1 && match[m] == 0)
            m++;
        long d = m - i, a = match[m] - j;
        if (a < 0)
            longjmp(ctx->escape, ESCAPE_INTERNAL);
        out_whole_change(ctx, d == 0 ? 'a' : a == 0 ? 'd' : 'c', d, a);
        i = m;
        j += a;
    }
}

static Status *hunt_mcilroy(DiffContext *ctx)
{
    Status *st = nullptr;
    for (;;) {
        // On the heap, not the stack: an escape leaves this frame, and the
        // driver frees the pass after it.
        ctx->pass = (Pass *)diff_alloc(ctx, nullptr, sizeof(Pass));
        Pass &p = *ctx->pass;
        memset(&p, 0, sizeof p);
        ctx->pass_line[0] = ctx->line_offset[0];
        ctx->pass_line[1] = ctx->line_offset[1];
        p.p1 = read_hashes(ctx, 0, &p.hash1, &p, &st);
        int more1 = p.more;
        p.more = 0;
        if (!st)
            p.p2 = read_hashes(ctx, 1, &p.hash2, &p, &st);
        if (st) {
            pass_free(&p);
            free(ctx->pass);
            ctx->pass = nullptr;
            return st;
        }
        p.more |= more1;
        p.r1 = p.p1;
        p.r2 = p.p2;
        while (p.r1 > 0 && p.r2 > 0 && p.hash1[p.r1] == p.hash2[p.r2]) {
            p.r1--;
            p.r2--;
        }
        match_lines(ctx, &p);
        emit_pass(ctx, &p);
        int more = p.more;
        pass_free(&p);
        free(ctx->pass);
        ctx->pass = nullptr;
        if (!more)
            return nullptr;
        diff_seek(ctx, 0, ctx->next_pass[0]);
        diff_seek(ctx, 1, ctx->next_pass[1]);
        ctx->pass_start[0] = ctx->next_pass[0];
        ctx->pass_start[1] = ctx->next_pass[1];
    }
}

// ---- Driver ---------------------------------------------------------------------

static Status *run_driver(DiffContext *ctx, const char *name1, const char *name2)
{
    // Set again after a longjmp to the escape below.
    Status *volatile st = nullptr;
    int escaped = setjmp(ctx->escape);
    if (escaped) {
        // The pass's arrays are what ran short: give them back before the
        // fallback needs memory of its own.
        if (ctx->pass) {
            pass_free(ctx->pass);
            free(ctx->pass);
            ctx->pass = nullptr;
        }
        st = status_new(&status_generic_table, nullptr,
                        escaped == ESCAPE_NO_MEMORY ? ST_NO_MEMORY : ST_INTERNAL, 0, "");
        if (escaped == ESCAPE_NO_MEMORY && (ctx->flags & DIFF_HALF_FALLBACK) &&
            !(ctx->flags & DIFF_HALF)) {
            // Too big for memory: start again from the first difference
            // with the method that keeps only the pending lines.
            status_free(st);
            st = nullptr;
            ctx->flags |= DIFF_HALF;
            for (int side = 0; side < 2; side++) {
                diff_seek(ctx, side, ctx->pass_start[side]);
                ctx->line_offset[side] = ctx->pass_line[side];
            }
            if (!setjmp(ctx->escape)) {
                st = diff_half(ctx);
                if (!st)
                    out_finish(ctx);
            } else
                st = status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 0, "");
        }
        goto done;
    }
    ctx->compare = line_compare;
    ctx->hash = line_hash;
    if (!crc_table_ready)
        make_crc_table();
    ctx->forward_numbering = 1;
    if (ctx->flags & DIFF_FORWARD)
        ctx->flags |= DIFF_ED;
    if ((ctx->flags & DIFF_ED) && (ctx->flags & DIFF_MARKS))
        return status_new(&status_diff_table, nullptr, ST_DIFF_M_WITH_E_F, 0, "");
    if (ctx->output_path && strcmp(ctx->output_path, "-") != 0) {
        ctx->out = fopen(ctx->output_path, "wt");
        if (!ctx->out)
            return status_new(&status_generic_table, nullptr, ST_CANT_OPEN, errno, "ss",
                              ctx->output_path, strerror(errno));
    } else {
        ctx->out = stdout;
    }
    if (strcmp(name1, "-") == 0 && strcmp(name2, "-") == 0) {
        st = status_new(&status_diff_table, nullptr, ST_DIFF_ONE_STDIN, 0, "");
        goto close_output;
    }
    st = open_input(ctx, 0, name1);
    if (st)
        goto done;
    st = open_input(ctx, 1, name2);
    if (st)
        goto done;
    if (ctx->context > 0) {
        // Not diff_alloc: a shortage here must not start the -H fallback
        // without a ring, and a count whose byte size wraps round must not
        // become a ring of a few bytes.
        size_t n = (size_t)ctx->context;
        ctx->ring = n <= (size_t)-1 / (2 * sizeof(long))
                        ? (long *)malloc(n * 2 * sizeof(long)) : nullptr;
        if (!ctx->ring) {
            st = status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 0, "");
            goto done;
        }
    }
    if ((ctx->flags & DIFF_QUICK) && !(ctx->flags & DIFF_QUICK_FULL)) {
        ctx->change_count = quick_differ(ctx);
    } else if (!diff_skip_common(ctx)) {
        st = (ctx->flags & DIFF_HALF) ? diff_half(ctx) : hunt_mcilroy(ctx);
        if (!st)
            out_finish(ctx);
    } else {
        out_finish(ctx);
    }
done:
    close_input(&ctx->file[0]);
    close_input(&ctx->file[1]);
close_output:
    free(ctx->changes);
    ctx->changes = nullptr;
    free(ctx->ring);
    ctx->ring = nullptr;
    if (ctx->out) {
        int bad = fflush(ctx->out) != 0 || ferror(ctx->out);
        int e = errno;
        if (ctx->out != stdout)
            bad |= fclose(ctx->out) != 0;
        if (bad && !st)
            st = status_new(&status_generic_table, nullptr, ST_WRITE_ERROR, e, "ss",
                            ctx->out == stdout || !ctx->output_path ? "-" : ctx->output_path,
                            strerror(e));
        ctx->out = nullptr;
    }
    for (int side = 0; side < 2 && (!st || status_code(st) == ST_DIFF_FILES_DIFFER); side++)
        if (ctx->read_status[side] == READ_BINARY) {
            status_free(st);
            st = status_new(&status_generic_table, nullptr, ST_BINARY, 0, "s",
                            ctx->file[side].name);
        }
    if (!st && ctx->change_count)
        st = status_new(&status_diff_table, nullptr, ST_DIFF_FILES_DIFFER, 0, "");
    return st;
}

Status *bdiff_files(unsigned flags, int context, long segment, const char *ifdef_name,
                    const char *mark, const char *header, const char *name1, const char *name2,
                    const char *output)
{
    DiffContext *ctx = (DiffContext *)calloc(1, sizeof(DiffContext));
    if (!ctx)
        return status_new(&status_generic_table, nullptr, ST_NO_MEMORY, 8, "");
    ctx->flags = flags;
    ctx->context = context;
    ctx->segment = segment > 0 ? segment : DIFF_WHOLE_FILE;
    ctx->bdiff = segment != DIFF_WHOLE_FILE;
    ctx->ifdef_name = ifdef_name && *ifdef_name ? ifdef_name : nullptr;
    ctx->mark_text = mark ? mark : ".mc \\(br\n";
    ctx->header = header;
    ctx->output_path = output;
    ctx->file[0].fd = ctx->file[1].fd = -1;
    Status *st = run_driver(ctx, name1, name2);
    free(ctx);
    return st;
}

Status *diff_files(unsigned flags, int context, const char *ifdef_name, const char *mark,
                   const char *header, const char *name1, const char *name2, const char *output)
{
    return bdiff_files(flags, context, DIFF_WHOLE_FILE, ifdef_name, mark, header, name1, name2,
                       output);
}
