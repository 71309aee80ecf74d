/* Character classes through the runtime's 257-entry class table: entry 0 is
   EOF (-1), entry c + 1 the byte c.  Single-byte characters only: ASCII plus
   the letters of OEM code page 437. */
#ifndef _CTYPE_H_
#define _CTYPE_H_

#include <rt/cdefs.h>

/* Class bits of ctype_table. */
#define CT_LOWER 0x001
#define CT_UPPER 0x002
#define CT_DIGIT 0x004
#define CT_XDIGIT 0x008   /* hexadecimal letter or digit */
#define CT_SPACE 0x010
#define CT_SP 0x020       /* the blank character itself */
#define CT_CNTRL 0x040
#define CT_PUNCT 0x080
#define CT_BLANK 0x100
#define CT_GRAPH 0x200
#define CT_PRINT 0x400
#define CT_ALPHA 0x800

RT_BEGIN
extern const unsigned short ctype_table[257];
extern const unsigned char case_table[256];   /* a letter's partner of the other case */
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
int toascii(int c);
int toupper(int c);
int tolower(int c);
RT_END

#endif
