/* The runtime's locale records, character-class names, collation helpers
   for bracket expressions and printable forms of single characters. */
#ifndef RT_LOCALE_H
#define RT_LOCALE_H

#include <locale.h>
#include <rt/cdefs.h>

#define LOCALE_CATEGORIES 7
#define COLLATION_ELEMENTS 256
#define COLLATION_NONE 0xFFFF   /* no collating element */

/* One locale category: its environment variable and current name. */
typedef struct LocaleCategory {
    const char *variable;     /* "LC_CTYPE", ... "LC_ALL" */
    void *data[4];            /* reserved for the category's data: always empty */
    char *name;               /* current name: the static "POSIX" or an owned copy */
    int changed;              /* set whenever the name changes */
    int is_posix;             /* the name is "POSIX" or "C" */
    int max_bytes_per_char;   /* 1: single-byte characters only */
} LocaleCategory;

RT_BEGIN
extern LocaleCategory locale_categories[LOCALE_CATEGORIES];
LocaleCategory *ctype_locale_record(void);

/* Character classes: "alnum" 1 ... "xdigit" 12; 0 is no class. */
int class_number(const char *name);
int class_test(int c, int class_no);
int class_members(const char *name, const unsigned char **members);

/* Collation by byte value: 256 single-byte elements, no multi-character ones. */
int collation_count(void);
const unsigned short *collation_all(void);
int collation_range(int from, int to, const unsigned short **elements);
int collation_single(int c, const unsigned short **elements);
unsigned collation_next(const char **p);
unsigned collation_name_char(const char *name);
int collation_equivalents(int c, const unsigned short **elements);

const char *char_caret_form(int c);
const char *char_escape_form(int c);
RT_END

#endif
