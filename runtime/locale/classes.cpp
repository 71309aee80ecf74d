// Character-class names, collation by byte value for bracket expressions,
// and printable forms of single characters.
#include <ctype.h>
#include <string.h>
#include <rt/locale.h>

namespace {

struct ClassName {
    const char *name;
    unsigned short bits;
};

// Sorted by name; the position + 1 is the class number.
const ClassName class_names[] = {
    { "alnum", CT_ALPHA | CT_DIGIT },
    { "alpha", CT_ALPHA },
    { "blank", CT_BLANK },
    { "cntrl", CT_CNTRL },
    { "digit", CT_DIGIT },
    { "graph", CT_GRAPH },
    { "lower", CT_LOWER },
    { "print", CT_PRINT },
    { "punct", CT_PUNCT },
    { "space", CT_SPACE },
    { "upper", CT_UPPER },
    { "xdigit", CT_DIGIT | CT_XDIGIT },
};
constexpr int CLASS_COUNT = sizeof class_names / sizeof class_names[0];

unsigned char members_buffer[256];
unsigned short all_elements[COLLATION_ELEMENTS];
unsigned short range_buffer[COLLATION_ELEMENTS];
unsigned short single_buffer[1];
char form_buffer[16];

// A backslash and three octal digits.
const char *octal_form(int c)
{
    form_buffer[0] = '\\';
    form_buffer[1] = (char)('0' + ((c >> 6) & 3));
    form_buffer[2] = (char)('0' + ((c >> 3) & 7));
    form_buffer[3] = (char)('0' + (c & 7));
    form_buffer[4] = 0;
    return form_buffer;
}

} // namespace

extern "C" int class_number(const char *name)
{
    for (int i = 0; i < CLASS_COUNT; i++) {
        int r = strcmp(name, class_names[i].name);
        if (r == 0)
            return i + 1;
        if (r < 0)
            break;
    }
    return 0;
}

extern "C" int class_test(int c, int class_no)
{
    if (class_no < 1 || class_no > CLASS_COUNT || (unsigned)(c + 1) >= 257u)
        return 0;
    return (ctype_table[c + 1] & class_names[class_no - 1].bits) != 0;
}

extern "C" int class_members(const char *name, const unsigned char **members)
{
    int n = class_number(name);
    if (!n)
        return -1;
    int count = 0;
    for (int c = 0; c < 256; c++)
        if (class_test(c, n))
            members_buffer[count++] = (unsigned char)c;
    if (members)
        *members = members_buffer;
    return count;
}

extern "C" int collation_count(void)
{
    return COLLATION_ELEMENTS;
}

extern "C" const unsigned short *collation_all(void)
{
    for (int i = 0; i < COLLATION_ELEMENTS; i++)
        all_elements[i] = (unsigned short)i;
    return all_elements;
}

// The elements from one character to another; empty when the first is
// greater, -1 when either is not a collating element.
extern "C" int collation_range(int from, int to, const unsigned short **elements)
{
    if ((unsigned)from >= COLLATION_ELEMENTS || (unsigned)to >= COLLATION_ELEMENTS)
        return -1;
    int count = 0;
    for (int c = from; c <= to; c++)
        range_buffer[count++] = (unsigned short)c;
    if (elements)
        *elements = range_buffer;
    return count;
}

extern "C" int collation_single(int c, const unsigned short **elements)
{
    if ((unsigned)c >= COLLATION_ELEMENTS)
        return -1;
    single_buffer[0] = (unsigned short)c;
    if (elements)
        *elements = single_buffer;
    return 1;
}

// The collating element at *p, advancing over its bytes.
extern "C" unsigned collation_next(const char **p)
{
    if (!p || !*p)
        return COLLATION_NONE;
    return (unsigned char)*(*p)++;
}

// The element named by a collating-symbol name: one character only.
extern "C" unsigned collation_name_char(const char *name)
{
    if (!name || !name[0] || name[1])
        return COLLATION_NONE;
    return (unsigned char)name[0];
}

// Equivalence classes are always empty: no character has an equivalent.
extern "C" int collation_equivalents(int c, const unsigned short **elements)
{
    if (elements)
        *elements = range_buffer;
    return 0;
}

extern "C" const char *char_caret_form(int c)
{
    char *b = form_buffer;
    if (c == -1) {
        strcpy(b, "\\xffffffff");   // EOF as 32-bit hexadecimal
    } else if (c == 127) {
        strcpy(b, "^?");
    } else if (c >= 0 && c < 32) {
        b[0] = '^';
        b[1] = (char)(c + '@');
        b[2] = 0;
    } else if (isprint(c)) {
        b[0] = (char)c;
        b[1] = 0;
    } else {
        return octal_form(c & 0xFF);
    }
    return b;
}

extern "C" const char *char_escape_form(int c)
{
    static const char escapes[] = "\0" "0" "\a" "a" "\b" "b" "\t" "t" "\n" "n"
                                  "\v" "v" "\f" "f" "\r" "r" "\\" "\\";
    char *b = form_buffer;
    for (size_t i = 0; i < sizeof escapes - 1; i += 2)
        if ((unsigned char)escapes[i] == (unsigned)c) {
            b[0] = '\\';
            b[1] = escapes[i + 1];
            b[2] = 0;
            return b;
        }
    if (isprint(c)) {
        b[0] = (char)c;
        b[1] = 0;
    } else {
        return octal_form(c & 0xFF);
    }
    return b;
}
