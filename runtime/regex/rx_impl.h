// Private helpers of the regex module: character classes of the POSIX
// locale (the only locale the runtime carries), kept here so the matcher's
// inner loops need no table lookups through the locale.
#ifndef RX_IMPL_H
#define RX_IMPL_H

#include <rt/regex.h>
#include <setjmp.h>

static inline bool rx_upper(int c) { return c >= 'A' && c <= 'Z'; }
static inline bool rx_lower(int c) { return c >= 'a' && c <= 'z'; }
static inline bool rx_alpha(int c) { return rx_upper(c) || rx_lower(c); }
static inline bool rx_digit(int c) { return c >= '0' && c <= '9'; }
static inline bool rx_word(int c) { return rx_alpha(c) || rx_digit(c) || c == '_'; }
static inline int rx_fold(int c) { return rx_upper(c) ? c + 32 : c; }
static inline int rx_other_case(int c)
{
    return rx_upper(c) ? c + 32 : rx_lower(c) ? c - 32 : c;
}
static inline bool rx_bit(const unsigned char *set, int c)
{
    return (set[(unsigned char)c >> 3] >> (c & 7)) & 1;
}

#endif
