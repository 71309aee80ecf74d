/* The runtime's own string, number and search helpers. */
#ifndef RT_STRING_H
#define RT_STRING_H

#include <stddef.h>
#include <rt/cdefs.h>

RT_BEGIN
char *strlower(char *s);
char *strdup_checked(const char *s);

/* Parse a number and check it against the 32-bit signed or unsigned range.
   Non-zero on success.  Without an end pointer trailing bytes are an error;
   failures are reported through error_report. */
int number_in_range(long *result, const char *text, char **end, int base);
int unsigned_in_range(unsigned long *result, const char *text, char **end, int base);
typedef unsigned long (*NumberConverter)(const char *text, char **end, int base);
int parse_number_checked(void *result, const char *text, char **end, int base,
                         NumberConverter converter, long lowest, unsigned long highest,
                         const char *range_message);

/* Binary search over indexes 0 .. count - 1; compare(i) compares the sought
   key with element i (<0, 0, >0).  The match, or the insertion index. */
int index_search(int count, int (*compare)(int index));

unsigned long divide_64_by_32(unsigned long high, unsigned long low, unsigned long divisor);
RT_END

#endif
