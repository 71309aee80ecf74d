/* The compiled form of a regular expression, shared by the compiler and the
   matcher, and the runtime's own functions built on regexec. */
#ifndef RT_REGEX_H
#define RT_REGEX_H

#include <regex.h>

enum RegexKind {
    RX_END = 0,          /* operand 1: accept; 0: unused slot of a block */
    RX_BOL = 1,
    RX_EOL = 2,
    RX_ANY = 3,
    RX_SKIP_CHAR = 4,    /* never produced */
    RX_SET = 5,
    RX_NSET = 6,
    RX_BRANCH = 7,
    RX_NOMORE = 8,
    RX_EMPTY = 9,
    RX_CHAR = 10,
    RX_STRING = 11,
    RX_ICHAR = 12,
    RX_WORD_EDGE = 13,   /* operand 0: start of word, 1: end of word */
    RX_GROUP_OPEN = 14,
    RX_GROUP_CLOSE = 15,
    RX_GROUP_SAVE = 16,
    RX_GROUP_RESTORE = 17,
    RX_BACKREF = 18,
    RX_SEARCH = 19,
    RX_SEARCH_CHAR = 20, /* never produced */
    RX_BOL_NL = 21,
    RX_EOL_NL = 22,
    RX_ANY_NL = 23,
    RX_SKIP_LINE = 24,   /* never produced */
    RX_NSET_NL = 25,
    RX_SEARCH_LINES = 26,
    RX_LOOP = 27,
    RX_LOOP_COUNT = 28,
    RX_LOOP_BODY = 29,
    RX_LOOP_PROGRESS = 30,
    RX_GROUP_CLEAR = 34,
    RX_JOIN = 35,        /* where alternatives meet: op.loop numbers it and names its repetition */
};

/* Bounds of one repetition.  The counters themselves live in the matcher's
   per-call state (slot), so one compiled expression serves nested and
   concurrent matches.  simple is set when the body is one node that consumes
   exactly one character; the matcher then runs the loop as a scan. */
struct RegexLoop {
    int min;
    int max;             /* -1: no limit */
    int slot;
    const struct RegexNode *simple;
    const struct RegexLoop *parent;   /* the repetition around this one, if any */
    struct RegexLoop *made_before;    /* compiler's own: the one made just before */
};

struct RegexNode {
    int kind;
    struct RegexNode *next;
    union {
        int ch;                       /* character; either-case: second byte is the other case */
        char *str;                    /* string node: NUL-terminated, at most 255 bytes */
        unsigned char *set;           /* bracket sets: one bit per character */
        int group;
        struct RegexNode *list;       /* branch and loop body */
        struct RegexLoop *loop;       /* loop, counter and progress nodes */
        struct RegexSearch *search;   /* search nodes: how to skip hopeless starts */
        int value;
    } op;
};

#define RX_BLOCK_NODES 5
struct RegexBlock {
    struct RegexBlock *next;
    struct RegexNode nodes[RX_BLOCK_NODES];
};

#define RX_SET_BYTES 32
#define RX_MAX_REPEAT 255

RT_BEGIN
/* Replaces matches of preg in string by replacement (& and \0-\9 stand for
   the match and its groups).  *count: 0 = every match, n = only the n-th; on
   return the number of substitutions.  Gives 0 (some made), 1 (none), 11, 16
   or the matcher's error; on 0 or 1 *result is a new string to free. */
int regex_substitute(const regex_t *preg, const char *replacement, const char *string,
                     char **result, size_t initial_size, int *count);
/* 1: answer matches the locale's yes expression, 0: the no expression, -1: neither. */
int match_yes_no(const char *answer);
/* The compiled yes (0) or no (1) expression of the messages locale. */
regex_t *yes_no_expressions(int which);
RT_END

#endif
