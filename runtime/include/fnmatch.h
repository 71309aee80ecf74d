/* Shell pattern matching. */
#ifndef _FNMATCH_H_
#define _FNMATCH_H_

#include <rt/cdefs.h>

#define FNM_PATHNAME 1   /* "/" in the text is matched only by "/" in the pattern */
#define FNM_NOESCAPE 2   /* backslash is an ordinary character */
#define FNM_PERIOD 4     /* a leading period must be matched explicitly */
#define FNM_CASEFOLD 8   /* letters compare without regard to case */

#define FNM_NOMATCH 1
#define FNM_ERROR 2      /* no pattern, or no memory for the match */

RT_BEGIN
int fnmatch(const char *pattern, const char *string, int flags);
RT_END

#endif
