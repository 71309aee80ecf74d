// The class table and the case table: ASCII plus the letters of OEM code
// page 437, whose consoles these programs write to.  Both are built at
// compile time from the ranges below.
#include <ctype.h>

namespace {

constexpr unsigned short PUNCT = CT_PUNCT | CT_GRAPH | CT_PRINT;
constexpr unsigned short UPPER = CT_UPPER | CT_ALPHA | CT_GRAPH | CT_PRINT;
constexpr unsigned short LOWER = CT_LOWER | CT_ALPHA | CT_GRAPH | CT_PRINT;

struct Range {
    unsigned char from, to;
    unsigned short classes;
};

constexpr Range class_ranges[] = {
    { 0x00, 0x08, CT_CNTRL },
    { 0x09, 0x09, CT_CNTRL | CT_SPACE | CT_BLANK },
    { 0x0A, 0x0D, CT_CNTRL | CT_SPACE },
    { 0x0E, 0x1F, CT_CNTRL },
    { 0x20, 0x20, CT_PRINT | CT_BLANK | CT_SPACE | CT_SP },
    { 0x21, 0x2F, PUNCT },
    { 0x30, 0x39, CT_DIGIT | CT_XDIGIT | CT_GRAPH | CT_PRINT },
    { 0x3A, 0x40, PUNCT },
    { 0x41, 0x46, UPPER | CT_XDIGIT },
    { 0x47, 0x5A, UPPER },
    { 0x5B, 0x60, PUNCT },
    { 0x61, 0x66, LOWER | CT_XDIGIT },
    { 0x67, 0x7A, LOWER },
    { 0x7B, 0x7E, PUNCT },
    { 0x7F, 0x7F, CT_CNTRL },
    { 0x80, 0x80, UPPER },
    { 0x81, 0x8D, LOWER },
    { 0x8E, 0x90, UPPER },
    { 0x91, 0x91, LOWER },
    { 0x92, 0x92, UPPER },
    { 0x93, 0x98, LOWER },
    { 0x99, 0x9A, UPPER },
    { 0x9B, 0x9F, PUNCT },
    { 0xA0, 0xA4, LOWER },
    { 0xA5, 0xA5, UPPER },
    { 0xA6, 0xA7, LOWER },
    { 0xA8, 0xAF, PUNCT },
    { 0xB0, 0xFF, CT_PRINT },
};

// Code-page 437 letter pairs (lower, upper) beside A-Z / a-z.
constexpr unsigned char case_pairs[][2] = {
    { 0x87, 0x80 }, { 0x81, 0x9A }, { 0x82, 0x90 }, { 0x84, 0x8E },
    { 0x86, 0x8F }, { 0x91, 0x92 }, { 0x94, 0x99 }, { 0xA4, 0xA5 },
};

struct ClassTable {
    unsigned short e[257];
};

constexpr ClassTable make_class_table()
{
    ClassTable t{};
    for (const Range &r : class_ranges)
        for (int c = r.from; c <= r.to; c++)
            t.e[c + 1] = r.classes;
    return t;
}

struct CaseTable {
    unsigned char e[256];
};

constexpr CaseTable make_case_table()
{
    CaseTable t{};
    for (int c = 0; c < 256; c++)
        t.e[c] = (unsigned char)c;
    for (int c = 'a'; c <= 'z'; c++) {
        t.e[c] = (unsigned char)(c - 32);
        t.e[c - 32] = (unsigned char)c;
    }
    for (const auto &p : case_pairs) {
        t.e[p[0]] = p[1];
        t.e[p[1]] = p[0];
    }
    return t;
}

constexpr ClassTable class_table = make_class_table();
constexpr CaseTable case_data = make_case_table();

static_assert(class_table.e[0] == 0, "EOF has no class");
static_assert(class_table.e['a' + 1] & CT_XDIGIT, "a is a hexadecimal digit");
static_assert(case_data.e[0x87] == 0x80 && case_data.e[0x80] == 0x87, "c-cedilla pair");

inline unsigned short classes_of(int c)
{
    return (unsigned)(c + 1) < 257u ? class_table.e[c + 1] : 0;
}

} // namespace

extern "C" {

const unsigned short ctype_table[257] = {
#define ROW(i) class_table.e[i]
#define R8(i) ROW(i), ROW(i + 1), ROW(i + 2), ROW(i + 3), ROW(i + 4), ROW(i + 5), ROW(i + 6), ROW(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192), ROW(256)
};

const unsigned char case_table[256] = {
#define C8(i) case_data.e[i], case_data.e[i + 1], case_data.e[i + 2], case_data.e[i + 3], \
    case_data.e[i + 4], case_data.e[i + 5], case_data.e[i + 6], case_data.e[i + 7]
#define C64(i) C8(i), C8(i + 8), C8(i + 16), C8(i + 24), C8(i + 32), C8(i + 40), C8(i + 48), C8(i + 56)
    C64(0), C64(64), C64(128), C64(192)
};

int isalpha(int c) { return classes_of(c) & CT_ALPHA; }
int isupper(int c) { return classes_of(c) & CT_UPPER; }
int islower(int c) { return classes_of(c) & CT_LOWER; }
int isdigit(int c) { return classes_of(c) & CT_DIGIT; }
int isxdigit(int c) { return classes_of(c) & (CT_XDIGIT | CT_DIGIT); }
int isspace(int c) { return classes_of(c) & CT_SPACE; }
int ispunct(int c) { return classes_of(c) & CT_PUNCT; }
int isalnum(int c) { return classes_of(c) & (CT_ALPHA | CT_DIGIT); }
int isprint(int c) { return classes_of(c) & CT_PRINT; }
int isgraph(int c) { return classes_of(c) & CT_GRAPH; }
int iscntrl(int c) { return classes_of(c) & CT_CNTRL; }
int isblank(int c) { return classes_of(c) & CT_BLANK; }
int isascii(int c) { return (unsigned)c < 128u; }
int toascii(int c) { return c & 0x7F; }

int toupper(int c) { return (classes_of(c) & CT_LOWER) ? case_data.e[c] : c; }
int tolower(int c) { return (classes_of(c) & CT_UPPER) ? case_data.e[c] : c; }

}
