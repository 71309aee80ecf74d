// The shared modules of the text utilities, in process: status objects, the
// string buffer, the CRCs, base64, and the decompression stream over small
// members that the test builds itself (stored gzip blocks, hand-packed LZW
// codes), read through callbacks that deliver one byte at a time.
#include "check.h"
#include "status.h"
#include "strbuf.h"
#include "base64.h"
#include "zread.h"
#include <stdlib.h>
#include <string.h>

// --- status -----------------------------------------------------------------

static void test_status(void)
{
    test_case("status texts");
    Status *s = status_new(&status_generic_table, nullptr, ST_CANT_OPEN, 2, "ss", "a.txt",
                           "The system cannot find the file specified.");
    CHECK_STR(status_text(s), "Can't open file \"a.txt\": The system cannot find the file specified.");
    CHECK_EQ(status_code(s), 0);
    CHECK_EQ(status_errno(s), 2);
    status_free(s);

    s = status_new(&status_tagcmp_table, nullptr, ST_TAG_OUT_OF_SYNC, 0, "dd", 3, 4);
    CHECK_STR(status_text(s), "Out of sync line numbers 3 4");
    CHECK_EQ(status_code(s), 2054);
    // Reusing the record replaces its text.
    s = status_new(&status_generic_table, s, ST_ASSERTION, 0, "sd", "diff1", -12);
    CHECK_STR(status_text(s), "Assertion failed: file diff1, line -12");
    status_free(s);

    s = status_new(&status_diff_table, nullptr, ST_DIFF_FILES_DIFFER, 0, "");
    CHECK_STR(status_text(s), "files differ");
    CHECK_EQ(status_code(s), 4096);
    status_free(s);

    test_case("status out of memory");
    s = status_new(&status_generic_table, nullptr, ST_FATAL_IN, 0, "x", 1);
    CHECK(s == &status_out_of_memory);
    CHECK_STR(status_text(s), "Out of memory attempting to report an error");
    CHECK_EQ(status_errno(s), 8);
    status_free(s);
    status_free(nullptr);
    // Reported again, and handed back as the record to reuse, the static
    // status keeps its text.
    Status *t = status_new(&status_generic_table, &status_out_of_memory, ST_NO_MEMORY, 8, "");
    CHECK(t != &status_out_of_memory);
    CHECK_STR(status_text(t), "Insufficient memory");
    status_free(t);
    CHECK_STR(status_text(&status_out_of_memory), "Out of memory attempting to report an error");
    CHECK_EQ(status_code(&status_out_of_memory), 0);
}

// --- string buffer ----------------------------------------------------------

static void test_strbuf(void)
{
    test_case("strbuf");
    StrBuf sb;
    strbuf_init(&sb);
    CHECK(sb.buf == nullptr);
    for (int i = 0; i < 31; i++)
        strbuf_putc(&sb, 'a' + i % 26, nullptr);
    CHECK_EQ(sb.cap, 32);
    CHECK_EQ(sb.len, 31);
    strbuf_putc(&sb, 'z', nullptr);
    CHECK_EQ(sb.cap, 64);
    CHECK_EQ(sb.buf[32], 0);
    strbuf_putc(&sb, '\0', nullptr);
    CHECK_EQ(sb.len, 32);
    strbuf_clear(&sb, nullptr);
    CHECK_STR(sb.buf, "");
    strbuf_append(&sb, "ab", nullptr);
    strbuf_append_uint(&sb, 123, nullptr);
    CHECK_STR(sb.buf, "ab123");
    strbuf_append_uint(&sb, 0, nullptr);
    CHECK_STR(sb.buf, "ab1230");
    strbuf_append_uint(&sb, 4294967295ul, nullptr);
    CHECK_STR(sb.buf, "ab12304294967295");
    CHECK(strbuf_append(&sb, nullptr, nullptr) == nullptr);
    CHECK_STR(sb.buf, "ab12304294967295");
    strbuf_free(&sb);

    StrBuf big;
    strbuf_init(&big);
    char piece[100];
    memset(piece, 'q', 99);
    piece[99] = 0;
    for (int i = 0; i < 50; i++)
        strbuf_append(&big, piece, nullptr);
    CHECK_EQ(big.len, 4950);
    CHECK_EQ(strlen(big.buf), 4950);
    CHECK(big.cap > big.len);
    strbuf_free(&big);

    test_case("strbuf escape");
    jmp_buf env;
    StrBuf e;
    strbuf_init(&e);
    volatile int jumped = 0;
    if (setjmp(env) == 0) {
        strbuf_append(&e, "ok", &env);
    } else {
        jumped = 1;
    }
    CHECK_EQ(jumped, 0);
    CHECK_STR(e.buf, "ok");
    strbuf_free(&e);
}

// --- CRCs -------------------------------------------------------------------

static uint32_t cksum_of(const void *p, size_t n)
{
    Crc32State st = { 0 };
    crc32_update(&st, p, n);
    for (size_t len = n; len; len >>= 8) {
        unsigned char b = (unsigned char)len;
        crc32_update(&st, &b, 1);
    }
    return ~st.crc;
}

static void test_crc(void)
{
    test_case("crc check values");
    const char *digits = "123456789";
    uint16_t c16 = 0, ccitt = 0;
    for (const char *p = digits; *p; p++) {
        crc16_update(&c16, *p);
        crc16_ccitt_update(&ccitt, *p);
    }
    CHECK_EQ(c16, 0xBB3D);
    CHECK_EQ(ccitt, 0x31C3);
    CHECK_EQ(crc32_gzip(0, digits, 9), 0xCBF43926u);
    CHECK_EQ(cksum_of("abc", 3), 1219131554u);
    CHECK_EQ(cksum_of("", 0), 4294967295u);
    CHECK_EQ(cksum_of(digits, 9), 930766865u);

    test_case("crc pieces");
    // Eight bytes at a time and one at a time agree, at every alignment and
    // split point.
    unsigned char data[300];
    for (int i = 0; i < 300; i++)
        data[i] = (unsigned char)(i * 131 + 7);
    Crc32State whole = { 0x12345678u };
    crc32_update(&whole, data, 300);
    uint32_t gz_whole = crc32_gzip(0, data, 300);
    int bad = 0;
    for (int split = 0; split <= 300; split += 7) {
        Crc32State st = { 0x12345678u };
        for (int i = 0; i < split; i++)
            crc32_update(&st, data + i, 1);
        crc32_update(&st, data + split, 300 - split);
        uint32_t g = crc32_gzip(crc32_gzip(0, data, split), data + split, 300 - split);
        if (st.crc != whole.crc || g != gz_whole)
            bad++;
    }
    CHECK_EQ(bad, 0);

    test_case("crc folding path");
    // Long pieces take the carry-less multiply path where the processor
    // has it; it must agree with the tables at every length and alignment.
    static unsigned char big[5000];
    for (int i = 0; i < 5000; i++)
        big[i] = (unsigned char)(i * 2654435761u >> 13);
    bad = 0;
    for (int len = 0; len < 700; len += 3)
        for (int off = 0; off < 16; off += 5) {
            Crc32State a = { (uint32_t)(len * 40503u) }, b = a;
            crc32_update(&a, big + off, (size_t)len);
            crc32_update_tables(&b, big + off, (size_t)len);
            bad += a.crc != b.crc;
        }
    Crc32State a = { 0 }, b = { 0 };
    crc32_update(&a, big, 5000);
    crc32_update_tables(&b, big, 5000);
    CHECK_EQ(a.crc, b.crc);
    CHECK_EQ(bad, 0);
}

// --- base64 -----------------------------------------------------------------

struct EncodeCase {
    const char *in;
    const char *out;
};
static const EncodeCase encode_cases[] = {
    { "", "" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { "\xff\xfe\xfd", "//79" },
};

struct DecodeCase {
    const char *in;
    const char *out;
    size_t len;
};
static const DecodeCase decode_cases[] = {
    { "Zm9vYmFy\n", "foobar", 6 },
    { "Zm9v\r\nYmFy\r\n", "foobar", 6 },
    { "Zm 9v\tYm-Fy", "foobar", 6 },
    { "Zg==Zg==\n", "ff", 2 },
    { "Zm8=Zm9v", "fofoo", 5 },
    { "Zm9vYg", "foob", 4 },           // no padding, length not a multiple of four
    { "Zm9vYmE", "fooba", 5 },
    { "Z", "", 0 },                    // three padding positions: nothing
    { "====", "", 0 },
    { "\n", "", 0 },
    { "AAAA", "\0\0\0", 3 },
};

static void test_base64(void)
{
    test_case("base64 encode");
    for (const EncodeCase &c : encode_cases) {
        test_case(c.out);
        char buf[64];
        size_t n = base64_encode(c.in, strlen(c.in), buf);
        CHECK_STR(buf, c.out);
        CHECK_EQ(n, strlen(c.out));
    }
    for (const DecodeCase &c : decode_cases) {
        test_case(c.in);
        unsigned char buf[64];
        size_t n = base64_decode_line(c.in, buf);
        CHECK_MEM(buf, n, c.out, c.len);
    }
    test_case("base64 pieces");
    // A long line split anywhere decodes as the whole line does.
    unsigned char raw[200];
    for (int i = 0; i < 200; i++)
        raw[i] = (unsigned char)(i * 37 + 11);
    char text[300];
    size_t tl = base64_encode(raw, 200, text);
    int bad = 0;
    for (size_t split = 0; split <= tl; split++) {
        Base64Decoder d;
        base64_decoder_init(&d);
        unsigned char out[210];
        size_t n = base64_decode_piece(&d, text, split, out);
        n += base64_decode_piece(&d, text + split, tl - split, out + n);
        n += base64_decode_end(&d, out + n);
        if (n != 200 || memcmp(out, raw, 200) != 0)
            bad++;
    }
    CHECK_EQ(bad, 0);
}

// --- decompression stream ---------------------------------------------------

static const unsigned char *src_data;
static size_t src_len, src_pos;
static int src_piece;       // largest piece the callback hands out

static int feed(void *buf, int count)
{
    size_t n = src_len - src_pos;
    if (n > (size_t)count)
        n = (size_t)count;
    if (n > (size_t)src_piece)
        n = (size_t)src_piece;
    memcpy(buf, src_data + src_pos, n);
    src_pos += n;
    return (int)n;
}

struct Decoded {
    int open_result;
    int error;              // error number after the last operation
    size_t len;
    unsigned char *data;
};

// Opens, reads everything in reads of `chunk` bytes, closes.
static Decoded decode_all(const void *in, size_t len, int piece, int chunk)
{
    src_data = (const unsigned char *)in;
    src_len = len;
    src_pos = 0;
    src_piece = piece;
    Decoded d = { 0, 0, 0, nullptr };
    size_t cap = 1024;
    d.data = (unsigned char *)malloc(cap);
    d.open_result = zread_open(feed);
    if (d.open_result == 1) {
        unsigned char buf[70000];
        for (;;) {
            int n = zread_read(buf, chunk);
            if (n <= 0) {
                if (n < 0)
                    d.error = zread_error();
                break;
            }
            if (d.len + n > cap) {
                cap = (d.len + n) * 2;
                d.data = (unsigned char *)realloc(d.data, cap);
            }
            memcpy(d.data + d.len, buf, (size_t)n);
            d.len += (size_t)n;
        }
    } else {
        d.error = zread_error();
    }
    if (d.open_result == 1)
        zread_close(1);
    return d;
}

static size_t put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
    return 4;
}

// A gzip member with one stored block per `block` bytes of data.
static size_t make_stored_member(unsigned char *out, const unsigned char *data, size_t len,
                                 unsigned flags, size_t block)
{
    size_t n = 0;
    const unsigned char head[10] = { 0x1F, 0x8B, 8, (unsigned char)flags, 0, 0, 0, 0, 0, 3 };
    memcpy(out, head, 10);
    n = 10;
    if (flags & 0x04) {
        out[n++] = 3;
        out[n++] = 0;
        memcpy(out + n, "xyz", 3);
        n += 3;
    }
    if (flags & 0x08) {
        memcpy(out + n, "name.txt", 9);
        n += 9;
    }
    if (flags & 0x10) {
        memcpy(out + n, "a comment", 10);
        n += 10;
    }
    size_t pos = 0;
    do {
        size_t k = len - pos < block ? len - pos : block;
        out[n++] = pos + k == len ? 1 : 0;
        out[n++] = (unsigned char)k;
        out[n++] = (unsigned char)(k >> 8);
        out[n++] = (unsigned char)~k;
        out[n++] = (unsigned char)(~k >> 8);
        memcpy(out + n, data + pos, k);
        n += k;
        pos += k;
    } while (pos < len);
    n += put32(out + n, crc32_gzip(0, data, len));
    n += put32(out + n, (uint32_t)len);
    return n;
}

static void test_gzip_stored(void)
{
    static unsigned char data[100000];
    for (size_t i = 0; i < sizeof data; i++)
        data[i] = (unsigned char)(i * 7 + (i >> 9));
    static unsigned char member[2 * sizeof data];

    test_case("gzip stored, header fields, 1-byte reads");
    const unsigned flag_sets[] = { 0, 0x01, 0x04, 0x08, 0x10, 0x1C };
    for (unsigned flags : flag_sets) {
        size_t n = make_stored_member(member, data, 5000, flags, 2000);
        Decoded d = decode_all(member, n, 1, 1);
        CHECK_EQ(d.open_result, 1);
        CHECK_EQ(d.error, 0);
        CHECK_MEM(d.data, d.len, data, 5000);
        free(d.data);
    }

    test_case("gzip output over several windows");
    size_t n = make_stored_member(member, data, sizeof data, 0, 65535);
    src_data = member;
    src_len = n;
    src_pos = 0;
    src_piece = 1 << 30;
    CHECK_EQ(zread_open(feed), 1);
    unsigned char buf[1024];
    size_t total = 0;
    int short_reads = 0;
    for (;;) {
        int r = zread_read(buf, 1024);
        if (r <= 0)
            break;
        if (memcmp(buf, data + total, (size_t)r) != 0)
            short_reads += 1000;
        total += (size_t)r;
        if (r != 1024)
            short_reads++;
    }
    CHECK_EQ(total, sizeof data);
    CHECK_EQ(short_reads, 1);     // only the last read is short
    CHECK_EQ(zread_close(0), 0);
    CHECK_EQ(zread_close(0), -1);
    CHECK_EQ(zread_error(), ZERR_NOT_OPEN);

    test_case("gzip multi-member");
    size_t a = make_stored_member(member, data, 3000, 0, 3000);
    size_t b = make_stored_member(member + a, data + 3000, 40000, 0x08, 10000);
    size_t c = make_stored_member(member + a + b, data + 43000, 0, 0, 10);
    Decoded d = decode_all(member, a + b + c, 3, 777);
    CHECK_EQ(d.error, 0);
    CHECK_MEM(d.data, d.len, data, 43000);
    free(d.data);
    // Zero padding after the last member is accepted, other bytes are not.
    memset(member + a + b, 0, 100);
    d = decode_all(member, a + b + 100, 1 << 30, 4096);
    CHECK_EQ(d.error, 0);
    CHECK_EQ(d.len, 43000);
    free(d.data);
    member[a + b + 50] = 'x';
    d = decode_all(member, a + b + 100, 1 << 30, 4096);
    CHECK_EQ(d.error, ZERR_CORRUPT);
    // Every byte of the members that checked out arrives before the error.
    CHECK_MEM(d.data, d.len, data, 43000);
    free(d.data);

    struct BadCase {
        const char *name;
        size_t offset;        // byte to change, from the start of the member
        int value;
        int open_result;
        int error;
    };
    // The member: 10 header bytes, block header at 10, LEN at 11, NLEN at 13,
    // 600 data bytes at 15, CRC at 615, length at 619.
    const BadCase bad_cases[] = {
        { "header CRC flag", 3, 0x02, -1, ZERR_METHOD },
        { "encrypted flag", 3, 0x20, -1, ZERR_METHOD },
        { "reserved flag", 3, 0x80, -1, ZERR_METHOD },
        { "method 7", 2, 7, -1, ZERR_METHOD },
        { "second magic byte", 1, 0x9D, 1, 0 },     // decided by the LZW reader: see below
        { "other second byte", 1, 0x42, -1, ZERR_METHOD },
        { "not compressed", 0, 'h', 0, ZERR_NOT_COMPRESSED },
        { "NLEN", 13, 0x00, 1, ZERR_CORRUPT },
        { "reserved block type", 10, 0x07, 1, ZERR_CORRUPT },
        { "CRC", 616, -1, 1, ZERR_CORRUPT },
        { "length", 619, -1, 1, ZERR_CORRUPT },
        { "0x9E magic", 1, 0x9E, 1, 0 },
    };
    for (const BadCase &bc : bad_cases) {
        if (bc.value == 0x9D)
            continue;
        test_case(bc.name);
        size_t len = make_stored_member(member, data, 600, 0, 600);
        CHECK_EQ(len, 623);
        if (bc.value < 0)
            member[bc.offset] ^= 0x40;
        else
            member[bc.offset] = (unsigned char)bc.value;
        Decoded r = decode_all(member, len, 1 << 30, 1024);
        CHECK_EQ(r.open_result, bc.open_result);
        CHECK_EQ(r.error, bc.error);
        free(r.data);
    }

    test_case("gzip output before an error is delivered");
    // Blocks of 250 bytes: the third block's header is at 520, its NLEN
    // at 523.  Both read sizes get the first two blocks, then the error,
    // and the error again on the next read.
    const int chunks[] = { 100, 4096 };
    for (int chunk : chunks) {
        size_t blen = make_stored_member(member, data, 600, 0, 250);
        member[523] ^= 0xFF;
        Decoded r = decode_all(member, blen, 1 << 30, chunk);
        CHECK_EQ(r.error, ZERR_CORRUPT);
        CHECK_MEM(r.data, r.len, data, 500);
        free(r.data);
        src_pos = 0;
        CHECK_EQ(zread_open(feed), 1);
        unsigned char big[4096];
        CHECK_EQ(zread_read(big, sizeof big), 500);
        CHECK_EQ(zread_read(big, sizeof big), -1);
        CHECK_EQ(zread_read(big, sizeof big), -1);
        CHECK_EQ(zread_error(), ZERR_CORRUPT);
        CHECK_EQ(zread_close(0), 0);
    }

    test_case("gzip cut at every length");
    size_t len = make_stored_member(member, data, 600, 0x08, 250);
    int wrong = 0;
    for (size_t cut = 0; cut < len; cut++) {
        Decoded r = decode_all(member, cut, 1, 100);
        // Too short to tell the format: not compressed; otherwise an early end.
        bool ok = cut < 2 ? (r.open_result == 0 && r.error == ZERR_NOT_COMPRESSED)
                          : (r.open_result == 1 ? r.error == ZERR_EOF
                                                : r.open_result == -1 && r.error == ZERR_EOF);
        if (!ok) {
            wrong++;
            if (wrong < 4) {
                test_say("cut ");
                test_say_int((long long)cut);
                test_say("\n");
            }
        }
        free(r.data);
    }
    CHECK_EQ(wrong, 0);

    test_case("zread error texts");
    src_data = (const unsigned char *)"\x1f\x9d\x91";
    src_len = 3;
    src_pos = 0;
    CHECK_EQ(zread_open(feed), -1);
    CHECK_EQ(zread_error(), ZERR_TOO_MANY_BITS);
    CHECK_STR(zread_error_text(), "637##compressed with 17 bits, can only handle 16 bits");
    src_data = (const unsigned char *)"plain text";
    src_len = 10;
    src_pos = 0;
    CHECK_EQ(zread_open(feed), 0);
    CHECK_STR(zread_error_text(), "636##not in compressed format");
    CHECK_EQ(zread_read(buf, 10), -1);
    CHECK_STR(zread_error_text(), "635##not initialized");
}

// --- LZW --------------------------------------------------------------------

// Packs 9-bit codes least significant bit first after a header.
static size_t pack_codes(unsigned char *out, unsigned header, const int *codes, int n)
{
    out[0] = 0x1F;
    out[1] = 0x9D;
    out[2] = (unsigned char)header;
    size_t bytes = 3;
    unsigned long acc = 0;
    int bits = 0;
    for (int i = 0; i < n; i++) {
        acc |= (unsigned long)codes[i] << bits;
        bits += 9;
        while (bits >= 8) {
            out[bytes++] = (unsigned char)acc;
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        out[bytes++] = (unsigned char)acc;
    return bytes;
}

struct LzwCase {
    const char *name;
    unsigned header;
    int codes[8];
    int n;
    const char *out;
    int error;
};
static const LzwCase lzw_cases[] = {
    { "literals", 0x90, { 'a', 'b', 'c' }, 3, "abc", 0 },
    { "KwKwK", 0x90, { 'a', 257, 258 }, 3, "aaaaaa", 0 },
    { "string reuse", 0x90, { 'a', 'b', 257, 259 }, 4, "abababa", 0 },
    { "code beyond the table", 0x90, { 'a', 258 }, 2, "a", ZERR_CORRUPT },
    { "code beyond the table later", 0x90, { 'a', 'b', 257, 300 }, 4, "abab", ZERR_CORRUPT },
    { "first code not a literal", 0x90, { 300 }, 1, "", ZERR_CORRUPT },
    { "no block mode: 256 is a string", 0x10, { 'x', 'y', 256 }, 3, "xyxy", 0 },
    { "empty", 0x90, { 0 }, 0, "", 0 },
};

static void test_lzw(void)
{
    for (const LzwCase &c : lzw_cases) {
        test_case(c.name);
        unsigned char in[64];
        size_t len = pack_codes(in, c.header, c.codes, c.n);
        const int pieces[] = { 1, 2, 1 << 30 };
        for (int piece : pieces) {
            Decoded d = decode_all(in, len, piece, piece == 1 ? 1 : 4096);
            CHECK_EQ(d.open_result, 1);
            CHECK_EQ(d.error, c.error);
            // Before an error, whatever was decoded arrives, whatever the read size.
            CHECK_MEM(d.data, d.len, c.out, strlen(c.out));
            free(d.data);
        }
    }
    test_case("lzw tables kept for a stream that needs no more");
    unsigned char in[64];
    int codes[] = { 'a', 257 };
    size_t len = pack_codes(in, 0x90, codes, 2);
    Decoded d1 = decode_all(in, len, 99, 99);
    len = pack_codes(in, 0x8C, codes, 2);
    Decoded d2 = decode_all(in, len, 99, 99);
    CHECK_MEM(d2.data, d2.len, "aaa", 3);
    free(d1.data);
    free(d2.data);

    struct FullCase {
        int code;
        int error;
        size_t len;
    };
    // A 9-bit stream steps up to 10-bit codes once its 512 entries are
    // taken; a code of 512 or more then names no entry.  257 literals 'a'
    // fill the table (no block mode: the first entry is 256, and every
    // entry names "aa"), the last 9-bit group is padded to its 9 bytes,
    // then one 10-bit code follows.
    static const FullCase full_cases[] = {
        { 511, 0, 257 + 2 },
        { 512, ZERR_CORRUPT, 0 },
        { 1000, ZERR_CORRUPT, 0 },
        { 1023, ZERR_CORRUPT, 0 },
    };
    for (const FullCase &c : full_cases) {
        test_case("9-bit table full, then a 10-bit code");
        static unsigned char full[3 + 33 * 9 + 2];
        memset(full, 0, sizeof full);
        full[0] = 0x1F;
        full[1] = 0x9D;
        full[2] = 0x09;
        for (unsigned i = 0; i < 257; i++) {
            unsigned bit = i * 9, v = (unsigned)'a' << (bit & 7);
            full[3 + bit / 8] |= (unsigned char)v;
            full[3 + bit / 8 + 1] |= (unsigned char)(v >> 8);
        }
        full[3 + 33 * 9] = (unsigned char)c.code;
        full[3 + 33 * 9 + 1] = (unsigned char)(c.code >> 8);
        Decoded d = decode_all(full, sizeof full, 1 << 30, 4096);
        CHECK_EQ(d.open_result, 1);
        CHECK_EQ(d.error, c.error);
        if (!c.error)
            CHECK_EQ(d.len, c.len);
        free(d.data);
    }
}

int main(void)
{
    test_status();
    test_strbuf();
    test_crc();
    test_base64();
    test_gzip_stored();
    test_lzw();
    return check_summary();
}
