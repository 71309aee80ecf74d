// The .bmp checks: well-formed files of each depth pass with their parts
// where the headers put them, and every size a header claims beyond what
// the file holds is refused before anything past the headers is read.
#include "check.h"
#include "gui/bmp_check.h"
#include <stdint.h>
#include <string.h>

enum { ROOM = 4096 };

struct Picture {
    unsigned char bytes[ROOM];
    size_t size;
};

static void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

static void put16(unsigned char *p, uint16_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

// A well-formed bottom-up picture of that size and depth.
static Picture make(int32_t width, int32_t height, uint16_t bits)
{
    Picture p;
    memset(&p, 0, sizeof p);
    uint32_t table = bits <= 8 ? 4u << bits : 0;
    uint32_t row = ((uint32_t)width * bits + 31) / 32 * 4;
    uint32_t offset = 54 + table;
    p.size = offset + row * (uint32_t)(height < 0 ? -height : height);
    p.bytes[0] = 'B';
    p.bytes[1] = 'M';
    put32(p.bytes + 2, (uint32_t)p.size);
    put32(p.bytes + 10, offset);
    put32(p.bytes + 14, 40);
    put32(p.bytes + 18, (uint32_t)width);
    put32(p.bytes + 22, (uint32_t)height);
    put16(p.bytes + 26, 1);
    put16(p.bytes + 28, bits);
    return p;
}

static void test_good_files(void)
{
    struct Row {
        const char *name;
        int32_t width, height;
        uint16_t bits;
        uint32_t table;
    } rows[] = {
        { "24-bit strip of two 16x16 images", 32, 16, 24, 0 },
        { "24-bit strip of two 24x24 images", 48, 24, 24, 0 },
        { "8-bit with its 256-entry table", 16, 16, 8, 1024 },
        { "4-bit, rows padded to words", 5, 3, 4, 64 },
        { "1-bit", 9, 2, 1, 8 },
        { "32-bit top-down", 4, -4, 32, 0 },
    };
    for (const Row &r : rows) {
        test_case(r.name);
        Picture p = make(r.width, r.height, r.bits);
        BmpLayout l;
        CHECK_EQ(bmp_check(p.bytes, p.size, &l), BMP_OK);
        CHECK_EQ(l.width, r.width);
        CHECK_EQ(l.height, r.height);
        CHECK_EQ(l.table_offset, 54);
        CHECK_EQ(l.table_size, r.table);
        CHECK_EQ(l.bits_offset, 54 + r.table);
        CHECK_EQ(l.bits_offset + l.bits_size, p.size);
    }
}

static void test_bad_files(void)
{
    struct Row {
        const char *name;
        void (*spoil)(Picture &);
        BmpFault fault;
    } rows[] = {
        { "shorter than the headers", [](Picture &p) { p.size = 53; }, BMP_SHORT },
        { "bfSize past the end of the file", [](Picture &p) { p.size -= 1; }, BMP_SHORT },
        { "bfSize larger than the file", [](Picture &p) { put32(p.bytes + 2, 1u << 30); }, BMP_SHORT },
        { "no BM signature", [](Picture &p) { p.bytes[1] = 'A'; }, BMP_NOT_BITMAP },
        { "a core (12-byte) header", [](Picture &p) { put32(p.bytes + 14, 12); }, BMP_UNSUPPORTED },
        { "an information header larger than any", [](Picture &p) { put32(p.bytes + 14, 4000); },
          BMP_UNSUPPORTED },
        { "two planes", [](Picture &p) { put16(p.bytes + 26, 2); }, BMP_UNSUPPORTED },
        { "depth 7", [](Picture &p) { put16(p.bytes + 28, 7); }, BMP_UNSUPPORTED },
        { "run-length compressed", [](Picture &p) { put32(p.bytes + 30, 1); }, BMP_UNSUPPORTED },
        { "more colours used than a table holds", [](Picture &p) { put32(p.bytes + 46, 2); },
          BMP_UNSUPPORTED },
        { "width 0", [](Picture &p) { put32(p.bytes + 18, 0); }, BMP_BAD_DIMENSIONS },
        { "negative width", [](Picture &p) { put32(p.bytes + 18, (uint32_t)-16); }, BMP_BAD_DIMENSIONS },
        { "height 0", [](Picture &p) { put32(p.bytes + 22, 0); }, BMP_BAD_DIMENSIONS },
        { "width beyond the limit", [](Picture &p) { put32(p.bytes + 18, 0x8001); }, BMP_BAD_DIMENSIONS },
        { "the tallest negative height", [](Picture &p) { put32(p.bytes + 22, 0x80000000u); },
          BMP_BAD_DIMENSIONS },
        { "bits before the headers end", [](Picture &p) { put32(p.bytes + 10, 40); }, BMP_BAD_LAYOUT },
        { "bits offset past bfSize", [](Picture &p) { put32(p.bytes + 10, (uint32_t)p.size + 1); },
          BMP_BAD_LAYOUT },
        // The rows need more bytes than the file holds: the system would
        // read past the buffer.
        { "taller than its bits", [](Picture &p) { put32(p.bytes + 22, 17); }, BMP_BAD_LAYOUT },
        { "wider than its bits", [](Picture &p) { put32(p.bytes + 18, 33); }, BMP_BAD_LAYOUT },
        { "deeper than its bits", [](Picture &p) { put16(p.bytes + 28, 32); }, BMP_BAD_LAYOUT },
        { "a width whose rows overflow 32 bits",
          [](Picture &p) { put32(p.bytes + 18, 0x8000); put32(p.bytes + 22, 0x8000); }, BMP_BAD_LAYOUT },
    };
    for (const Row &r : rows) {
        test_case(r.name);
        Picture p = make(32, 16, 24);
        r.spoil(p);
        BmpLayout l;
        CHECK_EQ(bmp_check(p.bytes, p.size, &l), r.fault);
    }
}

// An 8-bit picture whose table runs past the file.
static void test_table_outside(void)
{
    test_case("8-bit, table past the end");
    Picture p = make(16, 16, 8);
    put32(p.bytes + 2, 54 + 512);
    p.size = 54 + 512;
    BmpLayout l;
    CHECK_EQ(bmp_check(p.bytes, p.size, &l), BMP_BAD_LAYOUT);
}

int main()
{
    test_good_files();
    test_bad_files();
    test_table_outside();
    return check_summary();
}
