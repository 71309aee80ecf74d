// The gzip half of the decompression stream: gzip members (a 10-byte
// header, optional fields, deflate data, then the CRC-32 and the length of
// the member's output, each 32 bits, low byte first) holding deflate data
// (fixed and dynamic Huffman codes, stored blocks, a 32 KiB window).
//
// Output is decoded into the window and handed out whenever the window is
// full or the data ends; the decoder keeps its in-block state, so the next
// read resumes exactly where it stopped.  Every member of the file is
// decoded and every trailer is checked.
//
// Input that ends early is fed to the decoder as zero bits and flagged; the
// flag turns into "unexpected end of file" at the next check, so no code
// path needs to unwind from inside the bit reader.
#include "zread.h"
#include "strbuf.h"
#include <stdlib.h>
#include <string.h>

enum {
    GZ_INPUT_SIZE = 16384,
    WSIZE = 32768,
    LIT_ROOT = 10,
    DIST_ROOT = 8,
    CL_ROOT = 7,
    MAX_BITS = 15,
    LIT_CODES = 288,
    DIST_CODES = 32,
    // Room for the root table and one subtable per code that is longer
    // than the root.
    LIT_TABLE_SIZE = (1 << LIT_ROOT) + LIT_CODES * (1 << (MAX_BITS - LIT_ROOT)),
    DIST_TABLE_SIZE = (1 << DIST_ROOT) + DIST_CODES * (1 << (MAX_BITS - DIST_ROOT)),
};

// gzip header flags.
enum : unsigned {
    GZF_TEXT = 0x01,
    GZF_HEADER_CRC = 0x02,
    GZF_EXTRA = 0x04,
    GZF_NAME = 0x08,
    GZF_COMMENT = 0x10,
    GZF_REFUSED = 0xE2,     // header CRC, encrypted, reserved
};

// A lookup table entry: `bits` is how many bits the entry consumes.
enum : unsigned char {
    OP_LITERAL = 0x00,
    OP_BASE = 0x10,         // low 4 bits: extra bits after the code
    OP_END = 0x20,
    OP_SUBTABLE = 0x40,     // low 4 bits: index bits of the subtable at `value`
    OP_INVALID = 0x80,
};
struct HuffEntry {
    unsigned short value;
    unsigned char bits;
    unsigned char op;
};

enum State { S_BLOCK, S_STORED, S_CODES, S_TRAILER, S_MEMBER, S_DONE };

static const unsigned short length_base[29] = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
    35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
static const unsigned char length_extra[29] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
    3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
static const unsigned short dist_base[30] = {
    1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
static const unsigned char dist_extra[30] = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };
static const unsigned char code_length_order[19] = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };

enum TableKind { TK_CODE_LENGTHS, TK_LITERALS, TK_DISTANCES };

static struct {
    ZReadCallback read;
    bool open;
    unsigned char *input;
    int in_pos, in_len;
    bool in_end;            // the callback reported the end
    bool overrun;           // the decoder read past the end of the input
    uint32_t bitbuf;
    int bitcnt;

    unsigned char *window;
    unsigned wpos;          // next byte to decode into
    unsigned start;         // next byte to hand to the caller
    unsigned crc_pos;       // bytes before this are in the CRC
    unsigned long whave;    // bytes of this member decoded (distances reach back this far)
    uint32_t crc;
    uint32_t size;

    State state;
    int failed;             // the error that ended decoding, once delivered output runs out
    bool last;
    unsigned stored_left;
    unsigned copy_len, copy_dist;
    const HuffEntry *lit;       // the current block's tables
    const HuffEntry *dist;

    HuffEntry *dyn_lit, *dyn_dist;
    HuffEntry *fixed_lit, *fixed_dist;
} gz;

// --- input ------------------------------------------------------------------

static int refill(void)
{
    int r = zread_lookahead(gz.input, GZ_INPUT_SIZE);
    if (r == 0 && !gz.in_end) {
        r = gz.read(gz.input, GZ_INPUT_SIZE);
        if (r <= 0) {
            gz.in_end = true;
            r = 0;
        }
    }
    gz.in_pos = 0;
    gz.in_len = r;
    return r;
}

static inline unsigned next_byte(void)
{
    if (gz.in_pos < gz.in_len || refill() > 0)
        return gz.input[gz.in_pos++];
    gz.overrun = true;
    return 0;
}

static inline void need(int n)
{
    while (gz.bitcnt < n) {
        gz.bitbuf |= (uint32_t)next_byte() << gz.bitcnt;
        gz.bitcnt += 8;
    }
}

static inline unsigned take(int n)
{
    need(n);
    unsigned v = gz.bitbuf & ((1u << n) - 1);
    gz.bitbuf >>= n;
    gz.bitcnt -= n;
    return v;
}

static void align_to_byte(void)
{
    gz.bitbuf >>= gz.bitcnt & 7;
    gz.bitcnt -= gz.bitcnt & 7;
}

// A byte at a byte boundary: whole bytes left in the bit buffer first.
static unsigned aligned_byte(void)
{
    if (gz.bitcnt >= 8) {
        unsigned v = gz.bitbuf & 0xFF;
        gz.bitbuf >>= 8;
        gz.bitcnt -= 8;
        return v;
    }
    return next_byte();
}

static bool more_input(void)
{
    return gz.bitcnt >= 8 || gz.in_pos < gz.in_len || refill() > 0;
}

// --- tables -----------------------------------------------------------------

static HuffEntry symbol_entry(TableKind kind, unsigned sym, unsigned bits)
{
    HuffEntry e = { 0, (unsigned char)bits, OP_INVALID };
    if (kind == TK_CODE_LENGTHS || (kind == TK_LITERALS && sym < 256)) {
        e.value = (unsigned short)sym;
        e.op = OP_LITERAL;
    } else if (kind == TK_LITERALS) {
        if (sym == 256) {
            e.op = OP_END;
        } else if (sym < 286) {
            e.value = length_base[sym - 257];
            e.op = (unsigned char)(OP_BASE | length_extra[sym - 257]);
        }
    } else if (sym < 30) {
        e.value = dist_base[sym];
        e.op = (unsigned char)(OP_BASE | dist_extra[sym]);
    }
    return e;
}

static unsigned reverse_bits(unsigned code, int len)
{
    unsigned r = 0;
    while (len--) {
        r = r << 1 | (code & 1);
        code >>= 1;
    }
    return r;
}

// Builds a lookup table of root bits (with subtables for longer codes) from
// code lengths.  Returns 0, ZERR_OVERSUBSCRIBED, or the kind's incomplete
// error; an incomplete set whose longest code has length 1, and an empty
// one, are accepted (their unused codes decode as invalid).
static int build_table(const unsigned char *lengths, unsigned n, TableKind kind, int root,
                       HuffEntry *table)
{
    unsigned count[MAX_BITS + 1] = { 0 };
    for (unsigned i = 0; i < n; i++)
        count[lengths[i]]++;
    count[0] = 0;
    int max = MAX_BITS;
    while (max > 0 && count[max] == 0)
        max--;
    int left = 1;
    for (int len = 1; len <= MAX_BITS; len++) {
        left = (left << 1) - (int)count[len];
        if (left < 0)
            return ZERR_OVERSUBSCRIBED;
    }
    if (left > 0 && max > 1) {
        return kind == TK_LITERALS ? ZERR_LITERAL_TREE
             : kind == TK_DISTANCES ? ZERR_DISTANCE_TREE : ZERR_HUFFMAN_TABLE;
    }
    int sub_bits = max > root ? max - root : 0;
    const HuffEntry invalid = { 0, 1, OP_INVALID };
    for (unsigned i = 0; i < (1u << root); i++)
        table[i] = invalid;
    unsigned next_code[MAX_BITS + 2];
    unsigned code = 0;
    for (int len = 1; len <= MAX_BITS; len++) {
        code = (code + count[len - 1]) << 1;
        next_code[len] = code;
    }
    unsigned next_sub = 1u << root;
    for (unsigned sym = 0; sym < n; sym++) {
        int len = lengths[sym];
        if (!len)
            continue;
        unsigned r = reverse_bits(next_code[len]++, len);
        if (len <= root) {
            HuffEntry e = symbol_entry(kind, sym, (unsigned)len);
            for (unsigned i = r; i < (1u << root); i += 1u << len)
                table[i] = e;
            continue;
        }
        unsigned prefix = r & ((1u << root) - 1);
        if ((table[prefix].op & 0xF0) != OP_SUBTABLE) {
            table[prefix].value = (unsigned short)next_sub;
            table[prefix].bits = (unsigned char)root;
            table[prefix].op = (unsigned char)(OP_SUBTABLE | sub_bits);
            for (unsigned i = 0; i < (1u << sub_bits); i++)
                table[next_sub + i] = invalid;
            next_sub += 1u << sub_bits;
        }
        HuffEntry e = symbol_entry(kind, sym, (unsigned)(len - root));
        HuffEntry *sub = table + table[prefix].value;
        for (unsigned i = r >> root; i < (1u << sub_bits); i += 1u << (len - root))
            sub[i] = e;
    }
    return 0;
}

static inline HuffEntry decode(const HuffEntry *table, int root)
{
    need(MAX_BITS);
    HuffEntry e = table[gz.bitbuf & ((1u << root) - 1)];
    if (e.op & OP_SUBTABLE) {
        gz.bitbuf >>= root;
        gz.bitcnt -= root;
        e = table[e.value + (gz.bitbuf & ((1u << (e.op & 15)) - 1))];
    }
    gz.bitbuf >>= e.bits;
    gz.bitcnt -= e.bits;
    return e;
}

static int fixed_tables(void)
{
    if (!gz.fixed_lit) {
        HuffEntry *lit = (HuffEntry *)malloc(sizeof(HuffEntry) * (1 << LIT_ROOT));
        HuffEntry *dist = (HuffEntry *)malloc(sizeof(HuffEntry) * (1 << DIST_ROOT));
        if (!lit || !dist) {
            free(lit);
            free(dist);
            return ZERR_NO_MEMORY;
        }
        unsigned char lengths[LIT_CODES];
        for (unsigned i = 0; i < LIT_CODES; i++)
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        build_table(lengths, LIT_CODES, TK_LITERALS, LIT_ROOT, lit);
        // Distance codes 30 and 31 take part in the code but decode as invalid.
        unsigned char dl[DIST_CODES];
        for (unsigned i = 0; i < DIST_CODES; i++)
            dl[i] = 5;
        build_table(dl, DIST_CODES, TK_DISTANCES, DIST_ROOT, dist);
        gz.fixed_lit = lit;
        gz.fixed_dist = dist;
    }
    gz.lit = gz.fixed_lit;
    gz.dist = gz.fixed_dist;
    return 0;
}

static int dynamic_tables(void)
{
    if (!gz.dyn_lit) {
        gz.dyn_lit = (HuffEntry *)malloc(sizeof(HuffEntry) * LIT_TABLE_SIZE);
        gz.dyn_dist = (HuffEntry *)malloc(sizeof(HuffEntry) * DIST_TABLE_SIZE);
        if (!gz.dyn_lit || !gz.dyn_dist) {
            free(gz.dyn_lit);
            free(gz.dyn_dist);
            gz.dyn_lit = gz.dyn_dist = nullptr;
            return ZERR_NO_MEMORY;
        }
    }
    unsigned nlit = take(5) + 257;
    unsigned ndist = take(5) + 1;
    unsigned ncl = take(4) + 4;
    if (nlit > 286 || ndist > 30)
        return ZERR_CORRUPT;
    unsigned char cl[19] = { 0 };
    for (unsigned i = 0; i < ncl; i++)
        cl[code_length_order[i]] = (unsigned char)take(3);
    HuffEntry cl_table[1 << CL_ROOT];
    int r = build_table(cl, 19, TK_CODE_LENGTHS, CL_ROOT, cl_table);
    if (r)
        return r == ZERR_OVERSUBSCRIBED ? r : ZERR_HUFFMAN_TABLE;
    unsigned char lengths[286 + 30];
    unsigned total = nlit + ndist;
    for (unsigned i = 0; i < total;) {
        if (gz.overrun)
            return ZERR_EOF;
        HuffEntry e = decode(cl_table, CL_ROOT);
        if (e.op == OP_INVALID)
            return ZERR_CORRUPT;
        unsigned sym = e.value;
        if (sym < 16) {
            lengths[i++] = (unsigned char)sym;
            continue;
        }
        unsigned repeat;
        unsigned char value = 0;
        if (sym == 16) {
            if (i == 0)
                return ZERR_CORRUPT;
            value = lengths[i - 1];
            repeat = 3 + take(2);
        } else if (sym == 17) {
            repeat = 3 + take(3);
        } else {
            repeat = 11 + take(7);
        }
        if (i + repeat > total)
            return ZERR_CORRUPT;
        while (repeat--)
            lengths[i++] = value;
    }
    if (gz.overrun)
        return ZERR_EOF;
    r = build_table(lengths, nlit, TK_LITERALS, LIT_ROOT, gz.dyn_lit);
    if (r)
        return r;
    r = build_table(lengths + nlit, ndist, TK_DISTANCES, DIST_ROOT, gz.dyn_dist);
    if (r)
        return r;
    gz.lit = gz.dyn_lit;
    gz.dist = gz.dyn_dist;
    return 0;
}

// --- members ----------------------------------------------------------------

static void member_reset(void)
{
    gz.whave = 0;
    gz.crc = 0;
    gz.size = 0;
    gz.last = false;
    gz.copy_len = 0;
    gz.state = S_BLOCK;
}

// The header after its first three bytes (magic and method).
static int parse_header(const unsigned char first[3])
{
    if (first[0] != 0x1F)
        return ZERR_NOT_COMPRESSED;
    if ((first[1] != 0x8B && first[1] != 0x9E) || first[2] != 8)
        return ZERR_METHOD;
    unsigned flags = aligned_byte();
    if (flags & GZF_REFUSED)
        return ZERR_METHOD;
    for (int i = 0; i < 6; i++)     // time, extra flags, operating system
        aligned_byte();
    if (flags & GZF_EXTRA) {
        unsigned len = aligned_byte();
        len |= aligned_byte() << 8;
        while (len-- && !gz.overrun)
            aligned_byte();
    }
    if (flags & GZF_NAME)
        while (aligned_byte() != 0 && !gz.overrun) {}
    if (flags & GZF_COMMENT)
        while (aligned_byte() != 0 && !gz.overrun) {}
    if (gz.overrun)
        return ZERR_EOF;
    member_reset();
    return 0;
}

static void release_buffers(void)
{
    free(gz.input);
    free(gz.window);
    free(gz.dyn_lit);
    free(gz.dyn_dist);
    free(gz.fixed_lit);
    free(gz.fixed_dist);
    gz.input = gz.window = nullptr;
    gz.dyn_lit = gz.dyn_dist = gz.fixed_lit = gz.fixed_dist = nullptr;
}

int gzip_open(ZReadCallback read, const unsigned char first[3])
{
    if (gz.open) {
        zread_errno = ZERR_NOT_CLOSED;
        return -1;
    }
    if (first[0] != 0x1F) {
        zread_errno = ZERR_NOT_COMPRESSED;
        return 0;
    }
    if (first[1] != 0x8B && first[1] != 0x9E) {
        zread_errno = ZERR_METHOD;
        return -1;
    }
    if (!gz.input)
        gz.input = (unsigned char *)malloc(GZ_INPUT_SIZE);
    if (!gz.window)
        gz.window = (unsigned char *)malloc(WSIZE);
    if (!gz.input || !gz.window) {
        release_buffers();
        zread_errno = ZERR_NO_MEMORY;
        return -1;
    }
    gz.read = read;
    gz.in_pos = gz.in_len = 0;
    gz.in_end = gz.overrun = false;
    gz.bitbuf = 0;
    gz.bitcnt = 0;
    gz.wpos = gz.start = gz.crc_pos = 0;
    gz.failed = 0;
    int r = parse_header(first);
    if (r) {
        release_buffers();
        zread_errno = r;
        return -1;
    }
    zread_errno = ZERR_NONE;
    gz.open = true;
    return 1;
}

static void crc_catch_up(void)
{
    unsigned n = gz.wpos - gz.crc_pos;
    if (n) {
        gz.crc = crc32_gzip(gz.crc, gz.window + gz.crc_pos, n);
        gz.size += n;
        gz.crc_pos = gz.wpos;
    }
}

// The member's trailer; then either the next member, or the end of the
// file (only zero bytes may follow the last member).
static int finish_member(void)
{
    align_to_byte();
    uint32_t crc = 0, size = 0;
    for (int i = 0; i < 4; i++)
        crc |= (uint32_t)aligned_byte() << (8 * i);
    for (int i = 0; i < 4; i++)
        size |= (uint32_t)aligned_byte() << (8 * i);
    if (gz.overrun)
        return ZERR_EOF;
    crc_catch_up();
    if (crc != gz.crc || size != gz.size)
        return ZERR_CORRUPT;
    gz.state = S_MEMBER;
    return 0;
}

static int next_member(void)
{
    if (!more_input()) {
        gz.state = S_DONE;
        return 0;
    }
    unsigned char first[3];
    first[0] = (unsigned char)aligned_byte();
    if (first[0] == 0) {
        // Padding after the last member (as tape blocking leaves it).
        while (more_input())
            if (aligned_byte() != 0)
                return ZERR_CORRUPT;
        gz.state = S_DONE;
        return 0;
    }
    if (first[0] != 0x1F)
        return ZERR_CORRUPT;
    first[1] = (unsigned char)aligned_byte();
    first[2] = (unsigned char)aligned_byte();
    if (gz.overrun)
        return ZERR_EOF;
    return parse_header(first);
}

static int codes(void)
{
    unsigned char *w = gz.window;
    unsigned wpos = gz.wpos;
    const HuffEntry *lit = gz.lit, *dist = gz.dist;
    int result = 0;
    for (;;) {
        if (gz.copy_len) {
            unsigned len = gz.copy_len;
            unsigned room = WSIZE - wpos;
            if (len > room)
                len = room;
            unsigned src = (wpos - gz.copy_dist) & (WSIZE - 1);
            gz.copy_len -= len;
            if (src + len <= WSIZE) {
                unsigned char *d = w + wpos, *s = w + src;
                // A short copy, or one that overlaps its own output, goes a
                // byte at a time, which repeats the pattern as deflate means.
                if (len >= 32 && (src + len <= wpos || src >= wpos + len)) {
                    memcpy(d, s, len);
                } else {
                    for (unsigned i = 0; i < len; i++)
                        d[i] = s[i];
                }
            } else {
                for (unsigned i = 0; i < len; i++)
                    w[wpos + i] = w[(src + i) & (WSIZE - 1)];
            }
            wpos += len;
            gz.whave += len;
        }
        if (wpos == WSIZE)
            break;
        if (gz.overrun) {
            result = ZERR_EOF;
            break;
        }
        HuffEntry e = decode(lit, LIT_ROOT);
        if (e.op == OP_LITERAL) {
            w[wpos++] = (unsigned char)e.value;
            gz.whave++;
            continue;
        }
        if (e.op == OP_END) {
            gz.state = S_BLOCK;
            break;
        }
        if (e.op == OP_INVALID) {
            result = ZERR_CORRUPT;
            break;
        }
        unsigned len = e.value + take(e.op & 15);
        HuffEntry d = decode(dist, DIST_ROOT);
        if ((d.op & 0xF0) != OP_BASE) {
            result = ZERR_CORRUPT;
            break;
        }
        unsigned distance = d.value + take(d.op & 15);
        if (distance > gz.whave) {
            result = ZERR_CORRUPT;
            break;
        }
        gz.copy_len = len;
        gz.copy_dist = distance;
    }
    gz.wpos = wpos;
    return result;
}

static int stored(void)
{
    while (gz.stored_left && gz.wpos < WSIZE) {
        unsigned n = gz.stored_left;
        if (n > WSIZE - gz.wpos)
            n = WSIZE - gz.wpos;
        if (gz.bitcnt >= 8) {
            gz.window[gz.wpos++] = (unsigned char)aligned_byte();
            n = 1;
        } else {
            if (gz.in_pos == gz.in_len && refill() == 0)
                return ZERR_EOF;
            if (n > (unsigned)(gz.in_len - gz.in_pos))
                n = (unsigned)(gz.in_len - gz.in_pos);
            memcpy(gz.window + gz.wpos, gz.input + gz.in_pos, n);
            gz.in_pos += (int)n;
            gz.wpos += n;
        }
        gz.stored_left -= n;
        gz.whave += n;
    }
    if (!gz.stored_left)
        gz.state = S_BLOCK;
    return 0;
}

// Decodes until the window is full (ZERR_OUTPUT_READY), the data ends (0)
// or an error.
static int inflate_run(void)
{
    while (gz.wpos < WSIZE) {
        int r = 0;
        switch (gz.state) {
        case S_BLOCK: {
            if (gz.last) {
                gz.state = S_TRAILER;
                continue;
            }
            gz.last = take(1) != 0;
            unsigned type = take(2);
            if (type == 0) {
                align_to_byte();
                unsigned len = aligned_byte();
                len |= aligned_byte() << 8;
                unsigned nlen = aligned_byte();
                nlen |= aligned_byte() << 8;
                if (gz.overrun)
                    return ZERR_EOF;
                if (len != (~nlen & 0xFFFF))
                    return ZERR_CORRUPT;
                gz.stored_left = len;
                gz.state = S_STORED;
            } else if (type == 1) {
                r = fixed_tables();
                gz.state = S_CODES;
            } else if (type == 2) {
                r = dynamic_tables();
                gz.state = S_CODES;
            } else {
                return ZERR_CORRUPT;   // reserved block type
            }
            if (!r && gz.overrun)
                r = ZERR_EOF;
            break;
        }
        case S_STORED:
            r = stored();
            break;
        case S_CODES:
            r = codes();
            break;
        case S_TRAILER:
            r = finish_member();
            // A member that checked out is handed out whole before the
            // next one is looked at: whatever follows it, even data that
            // turns out to be garbage, cannot take its bytes with it.
            if (!r && gz.wpos != gz.start)
                return ZERR_OUTPUT_READY;
            break;
        case S_MEMBER:
            r = next_member();
            break;
        case S_DONE:
            return 0;
        }
        if (r)
            return r;
    }
    return ZERR_OUTPUT_READY;
}

int gzip_read(void *buf, int count)
{
    if (!gz.open) {
        zread_errno = ZERR_NOT_OPEN;
        return -1;
    }
    // Output decoded before an error is delivered first; the error comes
    // with the read after it, and with every read after that.
    if (gz.start == gz.wpos) {
        if (gz.failed) {
            zread_errno = gz.failed;
            return -1;
        }
        if (gz.wpos == WSIZE)
            gz.wpos = gz.start = gz.crc_pos = 0;
        int r = inflate_run();
        crc_catch_up();
        if (r != 0 && r != ZERR_OUTPUT_READY)
            gz.failed = r;
        if (gz.start == gz.wpos) {
            if (!gz.failed)
                return 0;
            zread_errno = gz.failed;
            return -1;
        }
    }
    unsigned n = gz.wpos - gz.start;
    if (n > (unsigned)count)
        n = (unsigned)count;
    memcpy(buf, gz.window + gz.start, n);
    gz.start += n;
    zread_errno = ZERR_NONE;
    return (int)n;
}

int gzip_close(int keep)
{
    if (!gz.open) {
        zread_errno = ZERR_NOT_OPEN;
        return -1;
    }
    gz.open = false;
    if (!keep)
        release_buffers();
    zread_errno = ZERR_NONE;
    return 0;
}
