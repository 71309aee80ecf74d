/* POSIX regular expressions: a compiler into a node program and a
   backtracking matcher with the leftmost-longest rule (rt/regex.h has the
   node layout and the runtime's own substitution and yes/no functions). */
#ifndef _REGEX_H_
#define _REGEX_H_

#include <stddef.h>
#include <rt/cdefs.h>

/* Compile flags. */
#define REG_EXTENDED 0x1
#define REG_NOSUB 0x2
#define REG_ICASE 0x4
#define REG_NEWLINE 0x8
#define REG_WHOLE 0x40      /* the expression must match the whole string */
#define REG_MUSTFOUND 0x100 /* set by regcomp: re_must holds a required literal */

/* Execution flags. */
#define REG_NOTBOL 0x200
#define REG_NOTEOL 0x400

/* Error codes of regcomp, regexec and regex_substitute. */
#define REG_NOMATCH 1
#define REG_ECOLLATE 2
#define REG_EESCAPE 3
#define REG_ENEWLINE 4
#define REG_ESUBREG 6
#define REG_EBRACK 7
#define REG_EPAREN 8
#define REG_EBRACE 9
#define REG_ERANGE 10
#define REG_ESPACE 11
#define REG_BADRPT 12
#define REG_ECTYPE 13
#define REG_BADPAT 14
#define REG_BADBR 15
#define REG_EINTERNAL 16
#define REG_EMULTIBYTE 17
#define REG_ESTACK 18

typedef int regoff_t;

struct RegexNode;

typedef struct {
    int re_cflags;
    size_t re_nsub;
    void *re_blocks;               /* chain of node blocks, for regfree */
    struct RegexNode *re_start;
    const char *re_must;           /* a literal every match contains, or null */
    int re_nloops;                 /* repetitions needing per-call counters */
    int re_backrefs;               /* bit n set: the expression refers back to group n */
} regex_t;

typedef struct {
    const char *rm_sp;             /* null when the group took no part */
    const char *rm_ep;
    regoff_t rm_so;                /* -1 when the group took no part */
    regoff_t rm_eo;
} regmatch_t;

RT_BEGIN
int regcomp(regex_t *preg, const char *pattern, int cflags);
int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t *pmatch, int eflags);
void regfree(regex_t *preg);
size_t regerror(int errcode, const regex_t *preg, char *errbuf, size_t errbuf_size);
RT_END

#endif
