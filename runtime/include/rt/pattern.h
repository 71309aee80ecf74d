/* The shell's pattern matcher: groups, sub-matches and pattern substitution. */
#ifndef RT_PATTERN_H
#define RT_PATTERN_H

#include <stddef.h>
#include <fnmatch.h>
#include <rt/cdefs.h>

RT_BEGIN
#define PATTERN_CAPTURES 9

/* What group n matched: start and last character (inclusive, so an empty
   capture has last = start - 1).  A null start or last means "not set". */
typedef struct PatternCapture {
    const char *start;
    const char *last;
} PatternCapture;

/* pattern_substitute operations. */
#define PAT_SUB_FIRST 0    /* the leftmost, then longest, match */
#define PAT_SUB_SUFFIX 16  /* the longest matching suffix */
#define PAT_SUB_PREFIX 32  /* the longest matching prefix */
#define PAT_SUB_ALL 48     /* every match, left to right */

/* Deepest recursion of one match; a pattern that needs more does not match. */
#define PATTERN_MAX_DEPTH 2000

/* 0 match, 1 no match, 2 no pattern or no memory.  captures (9 pairs) may be
   null.  Case folds unless DUALCASE is set in the environment. */
int pattern_match(const char *pattern, const char *text, int flags, PatternCapture *captures);
int pattern_match_captures(const char *pattern, const char *text, PatternCapture *captures,
                           int flags);
/* The first length bytes of text are the whole text. */
int pattern_match_prefix(const char *pattern, const char *text, size_t length,
                         PatternCapture *captures, int flags);
/* The text runs from text to text_end (exclusive); it need not end in NUL. */
int pattern_match_range(const char *pattern, const char *text, const char *text_end, int flags,
                        PatternCapture *captures);

/* New strings the caller frees; null when nothing matched or memory ran out. */
char *pattern_substitute(const char *string, const char *pattern, const char *replacement,
                         int operation);
char *expand_submatches(const char *replacement, const PatternCapture *captures);
char *string_splice(const char *string, size_t position, size_t cut, const char *insert,
                    size_t insert_length);
RT_END

#endif
