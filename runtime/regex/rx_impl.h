// Private helpers of the regex module: letters, cases and word characters
// as the runtime's class and case tables define them (the code-page
// letters too, as isalpha, toupper and the pattern matcher see them), and
// the fast scans the search for a match start is built on.
#ifndef RX_IMPL_H
#define RX_IMPL_H

#include <rt/regex.h>
#include <ctype.h>
#include <setjmp.h>

static inline bool rx_class(int c, unsigned short bits)
{
    return (ctype_table[(unsigned char)c + 1] & bits) != 0;
}
static inline bool rx_upper(int c) { return rx_class(c, CT_UPPER); }
static inline bool rx_lower(int c) { return rx_class(c, CT_LOWER); }
static inline bool rx_alpha(int c) { return rx_class(c, CT_ALPHA); }
static inline bool rx_digit(int c) { return c >= '0' && c <= '9'; }
static inline bool rx_word(int c) { return rx_class(c, CT_ALPHA | CT_DIGIT) || c == '_'; }
static inline int rx_fold(int c) { return rx_upper(c) ? case_table[(unsigned char)c] : c; }
// The partner of the other case; a letter without one is its own.
static inline int rx_other_case(int c)
{
    return rx_alpha(c) ? case_table[(unsigned char)c] : c;
}
static inline bool rx_bit(const unsigned char *set, int c)
{
    return (set[(unsigned char)c >> 3] >> (c & 7)) & 1;
}

#define RX_FEW_CHARS 4

// What the search node of a program knows about where a match can start,
// worked out by regcomp.  Every field only ever rules positions out, so a
// search that uses none of them tries every position.
struct RegexSearch {
    // A literal every match contains, at an offset from the match start of
    // at least lit_min and at most lit_max (-1: no bound).  key1 <= key2
    // are the two of its bytes the scan looks for first.
    const char *lit;
    int lit_len;
    int lit_min, lit_max;
    int key1, key2;
    // Under REG_NEWLINE with no node able to consume a newline, a match and
    // its literal lie on one line.
    bool in_line;
    // Matches start only at line starts (a leading ^ under REG_NEWLINE).
    bool lines;
    // The characters a match can start with; when few, also as a list.
    bool has_set;
    int nfew;                      // 0: the set has more than RX_FEW_CHARS
    unsigned char few[RX_FEW_CHARS];
    unsigned char set[RX_SET_BYTES];
    // When every way into a match begins with a string node (alternatives
    // of strings, perhaps in a group repeated at least once), their first
    // two bytes; 0 pairs: no such test.
    int npairs;
    unsigned char pairs[RX_FEW_CHARS][2];
};

// Whether the scans use SSE2: -1 until the first scan asks the processor;
// tests set 0 to run the 32-bit word scans.
extern int rx_sse2;

// The first occurrence of lit (len bytes, no NUL) in the NUL-terminated s,
// null when none.  key1 <= key2 index the bytes to look for first.
const char *rx_find_literal(const char *s, const char *lit, int len, int key1, int key2);
// The first position holding one of the n bytes of chars (a NUL among them
// stands for the terminator), null when the terminator comes first.
const char *rx_find_few(const char *s, const unsigned char *chars, int n);
// The first position where one of the n two-byte strings of pairs (no NUL
// in them) stands, null when none.
const char *rx_find_pairs(const char *s, const unsigned char (*pairs)[2], int n);
// The first position whose byte is in set (the terminator only when the set
// holds 0), null when none.
const char *rx_find_in_set(const char *s, const unsigned char *set);
// Picks the two bytes of lit least likely in ordinary text.
void rx_pick_keys(const char *lit, int len, int *key1, int *key2);

#endif
