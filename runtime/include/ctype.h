/* Character classes through the locale's 257-entry class table (index 0 is EOF). */
#ifndef _CTYPE_H_
#define _CTYPE_H_

#include <rt/cdefs.h>

/* Class bits of ctype_table. */
#define CT_UPPER 0x01
#define CT_LOWER 0x02
#define CT_DIGIT 0x04
#define CT_SPACE 0x08
#define CT_PUNCT 0x10
#define CT_CNTRL 0x20
#define CT_BLANK 0x40
#define CT_XDIGIT 0x80

RT_BEGIN
extern const unsigned char *ctype_table;   /* 257 entries, EOF first */
extern const unsigned char *toupper_table; /* 256 entries */
extern const unsigned char *tolower_table; /* 256 entries */
int isalpha(int c);
int isupper(int c);
int islower(int c);
int isdigit(int c);
int isxdigit(int c);
int isspace(int c);
int ispunct(int c);
int isalnum(int c);
int isprint(int c);
int isgraph(int c);
int iscntrl(int c);
int isblank(int c);
int isascii(int c);
int toupper(int c);
int tolower(int c);
RT_END

#endif
