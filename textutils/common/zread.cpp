// The decompression stream and its LZW reader (the format of the classic
// compress program).
//
// LZW data: the magic 0x1F 0x9D, a byte holding the maximum code width
// (low 5 bits) and the block-mode flag (0x80), then codes packed least
// significant bit first.  The compressor writes codes in groups of eight,
// so a group of one width is exactly `width` bytes; when the width grows,
// or after a CLEAR code (256, block mode only), the rest of the current
// group is padding and is skipped.  That is why codes are read here one
// group ("chunk") at a time.
#include "zread.h"
#include <stdlib.h>
#include <string.h>

int zread_errno;

enum Format { FMT_NONE, FMT_LZW, FMT_GZIP };
enum { LZW_CLEAR = 256, LZW_FIRST = 257, LZW_MIN_BITS = 9, LZW_INPUT_SIZE = 16384 };

static struct {
    ZReadCallback read;
    Format format;
    bool open;
    int max_bits;
    bool block_mode;
    unsigned max_max_code;      // 2^max_bits: one past the last table entry

    unsigned short *prefix;
    unsigned char *suffix;
    unsigned table_size;        // entries allocated, kept across streams
    unsigned char *stack;       // decoded string, last character first
    unsigned stack_size;

    int width;
    unsigned max_code;          // largest code of the current width
    unsigned free_code;
    bool clear_pending;

    unsigned char *input;       // bytes read ahead from the callback
    int in_pos, in_len;
    bool in_end;

    unsigned char chunk[LZW_MAX_BITS];
    int bit_pos, bit_len;

    bool started, finished;
    int failed;                 // the error, once the data has turned out corrupt
    unsigned pending;           // decoded bytes still on the stack
    unsigned pending_pos;
    int old_code;
    int first_char;
} lz;

// Reads up to n bytes into dst from the look-ahead buffer, refilling it from
// the callback; a callback that delivers less than asked is asked again,
// so a group is only short at the true end of the input.
static int lzw_take(unsigned char *dst, int n)
{
    int got = 0;
    while (got < n) {
        if (lz.in_pos == lz.in_len) {
            if (lz.in_end)
                break;
            int r = lz.read(lz.input, LZW_INPUT_SIZE);
            if (r <= 0) {
                lz.in_end = true;
                break;
            }
            lz.in_pos = 0;
            lz.in_len = r;
        }
        int k = lz.in_len - lz.in_pos;
        if (k > n - got)
            k = n - got;
        memcpy(dst + got, lz.input + lz.in_pos, (size_t)k);
        lz.in_pos += k;
        got += k;
    }
    return got;
}

// The next code, or -1 at the end of the data.
static int lzw_code(void)
{
    // compress starts at 9 bits without noting that 9 may already be the
    // maximum, so a 9-bit stream still steps up to 10 bits once its table
    // is full (the table itself stays at 512 entries).
    bool grow = lz.free_code > lz.max_code && lz.width < (lz.max_bits < 10 ? 10 : lz.max_bits);
    if (lz.clear_pending || lz.bit_pos + lz.width > lz.bit_len || grow) {
        if (grow) {
            lz.width++;
            lz.max_code = (1u << lz.width) - 1;
        }
        if (lz.clear_pending) {
            lz.width = LZW_MIN_BITS;
            lz.max_code = (1u << LZW_MIN_BITS) - 1;
            lz.clear_pending = false;
        }
        int n = lzw_take(lz.chunk, lz.width);
        lz.bit_pos = 0;
        lz.bit_len = n * 8;
        if (lz.bit_len < lz.width)
            return -1;
    }
    int byte = lz.bit_pos >> 3, shift = lz.bit_pos & 7;
    unsigned long v = lz.chunk[byte] | (unsigned long)lz.chunk[byte + 1] << 8;
    if (shift + lz.width > 16)
        v |= (unsigned long)lz.chunk[byte + 2] << 16;
    lz.bit_pos += lz.width;
    return (int)((v >> shift) & ((1ul << lz.width) - 1));
}

static void free_tables(void)
{
    free(lz.prefix);
    free(lz.suffix);
    free(lz.stack);
    lz.prefix = nullptr;
    lz.suffix = nullptr;
    lz.stack = nullptr;
    lz.table_size = lz.stack_size = 0;
}

static int lzw_open(void)
{
    unsigned char flags = lz.chunk[2];
    lz.max_bits = flags & 0x1F;
    lz.block_mode = (flags & 0x80) != 0;
    if (lz.max_bits > LZW_MAX_BITS) {
        zread_errno = ZERR_TOO_MANY_BITS;
        return -1;
    }
    // A header below the starting width is read as 9 bits.
    if (lz.max_bits < LZW_MIN_BITS)
        lz.max_bits = LZW_MIN_BITS;
    lz.max_max_code = 1u << lz.max_bits;
    if (lz.table_size < lz.max_max_code) {
        free_tables();
        lz.prefix = (unsigned short *)malloc(lz.max_max_code * sizeof *lz.prefix);
        lz.suffix = (unsigned char *)malloc(lz.max_max_code);
        // A string is never longer than the number of codes.
        lz.stack = (unsigned char *)malloc(lz.max_max_code + 1);
        lz.table_size = lz.prefix && lz.suffix && lz.stack ? lz.max_max_code : 0;
        lz.stack_size = lz.max_max_code + 1;
        if (!lz.table_size) {
            free_tables();
            zread_errno = ZERR_NO_MEMORY;
            return -1;
        }
    }
    for (unsigned i = 0; i < 256; i++) {
        lz.prefix[i] = 0;
        lz.suffix[i] = (unsigned char)i;
    }
    lz.width = LZW_MIN_BITS;
    lz.max_code = (1u << LZW_MIN_BITS) - 1;
    lz.free_code = lz.block_mode ? LZW_FIRST : 256;
    lz.clear_pending = false;
    lz.bit_pos = lz.bit_len = 0;
    lz.started = lz.finished = false;
    lz.failed = 0;
    lz.pending = lz.pending_pos = 0;
    lz.old_code = -1;
    lz.format = FMT_LZW;
    lz.open = true;
    return 1;
}

int zread_open(ZReadCallback read)
{
    if (lz.open) {
        zread_errno = ZERR_NOT_CLOSED;
        return -1;
    }
    zread_errno = ZERR_NONE;
    lz.read = read;
    if (!lz.input) {
        lz.input = (unsigned char *)malloc(LZW_INPUT_SIZE);
        if (!lz.input) {
            zread_errno = ZERR_NO_MEMORY;
            return -1;
        }
    }
    lz.in_pos = lz.in_len = 0;
    lz.in_end = false;
    int n = lzw_take(lz.chunk, 3);
    if (n < 3 || lz.chunk[0] != 0x1F || lz.chunk[1] != 0x9D) {
        // The gzip reader gets the three bytes, and takes the rest of the
        // look-ahead (zread_lookahead) before it calls the callback.
        if (n < 2 || lz.chunk[0] != 0x1F) {
            zread_errno = ZERR_NOT_COMPRESSED;
            return 0;
        }
        if (n < 3) {
            zread_errno = ZERR_EOF;
            return -1;
        }
        int r = gzip_open(read, lz.chunk);
        if (r == 1) {
            lz.format = FMT_GZIP;
            lz.open = true;
        }
        return r;
    }
    return lzw_open();
}

// Bytes read ahead by the LZW look-ahead belong to the gzip reader once it
// has the stream: it drains them before calling the callback.
int zread_lookahead(unsigned char *dst, int n)
{
    int k = lz.in_len - lz.in_pos;
    if (k > n)
        k = n;
    if (k > 0) {
        memcpy(dst, lz.input + lz.in_pos, (size_t)k);
        lz.in_pos += k;
    }
    return k < 0 ? 0 : k;
}

// Bytes decoded before an error are delivered first; the error comes with
// the next read, and with every read after it.
static int lzw_fail(int done, int error)
{
    lz.failed = error;
    if (done)
        return done;
    zread_errno = error;
    return -1;
}

static int lzw_read(unsigned char *out, int count)
{
    int done = 0;
    for (;;) {
        if (lz.pending) {
            unsigned k = lz.pending;
            if (k > (unsigned)(count - done))
                k = (unsigned)(count - done);
            memcpy(out + done, lz.stack + lz.pending_pos, k);
            lz.pending -= k;
            lz.pending_pos += k;
            done += (int)k;
            if (done == count)
                return done;
        }
        if (lz.failed)
            return lzw_fail(done, lz.failed);
        if (lz.finished)
            return done;
        int code = lzw_code();
        if (code < 0) {
            lz.finished = true;
            return done;
        }
        if (!lz.started) {
            lz.started = true;
            if (code > 255)
                return lzw_fail(done, ZERR_CORRUPT);
            lz.old_code = lz.first_char = code;
            out[done++] = (unsigned char)code;
            if (done == count)
                return done;
            continue;
        }
        if (code == LZW_CLEAR && lz.block_mode) {
            lz.clear_pending = true;
            lz.free_code = 256;
            continue;
        }
        unsigned sp = lz.stack_size;
        unsigned c = (unsigned)code;
        // Only the next free code may be named before it is entered.  A
        // full table has no next code, yet a 9-bit stream reads 10-bit
        // codes then, which lie beyond it.
        if (c >= lz.free_code) {
            if (c != lz.free_code || lz.free_code == lz.max_max_code)
                return lzw_fail(done, ZERR_CORRUPT);
            // The KwKwK case: the string of the previous code and its own
            // first character.
            lz.stack[--sp] = (unsigned char)lz.first_char;
            c = (unsigned)lz.old_code;
        }
        while (c > 255) {
            if (sp == 1)
                return lzw_fail(done, ZERR_CORRUPT);
            lz.stack[--sp] = lz.suffix[c];
            c = lz.prefix[c];
        }
        lz.stack[--sp] = (unsigned char)c;
        lz.first_char = (int)c;
        lz.pending_pos = sp;
        lz.pending = lz.stack_size - sp;
        if (lz.free_code < lz.max_max_code) {
            lz.prefix[lz.free_code] = (unsigned short)lz.old_code;
            lz.suffix[lz.free_code] = (unsigned char)lz.first_char;
            lz.free_code++;
        }
        lz.old_code = code;
    }
}

int zread_read(void *buf, int count)
{
    if (!lz.open) {
        zread_errno = ZERR_NOT_OPEN;
        return -1;
    }
    zread_errno = ZERR_NONE;
    if (count <= 0)
        return 0;
    if (lz.format == FMT_GZIP)
        return gzip_read(buf, count);
    return lzw_read((unsigned char *)buf, count);
}

int zread_close(int keep)
{
    if (!lz.open) {
        zread_errno = ZERR_NOT_OPEN;
        return -1;
    }
    zread_errno = ZERR_NONE;
    if (lz.format == FMT_GZIP)
        gzip_close(keep);
    lz.open = false;
    lz.format = FMT_NONE;
    if (!keep) {
        free_tables();
        free(lz.input);
        lz.input = nullptr;
    }
    return 0;
}

int zread_error(void)
{
    return zread_errno;
}

static char *put_number(char *p, unsigned v)
{
    char tmp[12];
    int n = 0;
    do {
        tmp[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *p++ = tmp[--n];
    return p;
}

static void format_bits_text(char *buf, unsigned bits, unsigned limit)
{
    char *p = buf;
    const char *parts[] = { "637##compressed with ", " bits, can only handle ", " bits" };
    unsigned numbers[] = { bits, limit };
    for (int i = 0; i < 3; i++) {
        size_t n = strlen(parts[i]);
        memcpy(p, parts[i], n);
        p += n;
        if (i < 2)
            p = put_number(p, numbers[i]);
    }
    *p = '\0';
}

const char *zread_error_text(void)
{
    static char bits_text[64];
    switch (zread_errno) {
    case ZERR_NONE:
    case ZERR_OUTPUT_READY:
        return nullptr;
    case ZERR_NOT_OPEN: return "635##not initialized";
    case ZERR_NOT_COMPRESSED: return "636##not in compressed format";
    case ZERR_TOO_MANY_BITS:
        format_bits_text(bits_text, lz.chunk[2] & 0x1F, LZW_MAX_BITS);
        return bits_text;
    case ZERR_NO_MEMORY: return "638##no space for decompress tables";
    case ZERR_CORRUPT: return "639##compressed file is corrupt";
    case ZERR_NOT_CLOSED: return "640##not closed";
    case ZERR_HUFFMAN_TABLE: return "4031##incomplete huffman table";
    case ZERR_LITERAL_TREE: return "4032##incomplete literal tree";
    case ZERR_DISTANCE_TREE: return "4033##incomplete distance tree";
    case ZERR_METHOD: return "4034##compression method not supported";
    case ZERR_OVERSUBSCRIBED: return "4035##more codes than bits";
    case ZERR_EOF: return "4036##unexpected end of file";
    default: return "641##unknown error";
    }
}
