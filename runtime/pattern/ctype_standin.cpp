// Stand-in ASCII case and class tables, so that the pattern matcher links
// and runs before the locale module provides the real ones.  Delete this file
// when that module lands (the link then reports the tables twice).
#include <ctype.h>

namespace ascii_standin {

struct AsciiTables {
    unsigned char classes[257];
    unsigned char lower[256];
    unsigned char upper[256];
};

constexpr AsciiTables make_tables()
{
    AsciiTables t = {};
    for (int c = 0; c < 256; c++) {
        unsigned char k = 0;
        if (c >= 'A' && c <= 'Z')
            k |= CT_UPPER | CT_XDIGIT * (c <= 'F');
        if (c >= 'a' && c <= 'z')
            k |= CT_LOWER | CT_XDIGIT * (c <= 'f');
        if (c >= '0' && c <= '9')
            k |= CT_DIGIT | CT_XDIGIT;
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            k |= CT_SPACE;
        if (c == ' ' || c == '\t')
            k |= CT_BLANK;
        if (c < 32 || c == 127)
            k |= CT_CNTRL;
        if (c > 32 && c < 127 && !(k & (CT_UPPER | CT_LOWER | CT_DIGIT)))
            k |= CT_PUNCT;
        t.classes[c + 1] = k;
        t.lower[c] = (unsigned char)((k & CT_UPPER) ? c + 32 : c);
        t.upper[c] = (unsigned char)((k & CT_LOWER) ? c - 32 : c);
    }
    return t;
}

constexpr AsciiTables ascii = make_tables();

} // namespace ascii_standin

extern "C" {
extern const int pattern_ctype_anchor = 1;
const unsigned char *ctype_table = ascii_standin::ascii.classes;
const unsigned char *toupper_table = ascii_standin::ascii.upper;
const unsigned char *tolower_table = ascii_standin::ascii.lower;
}

