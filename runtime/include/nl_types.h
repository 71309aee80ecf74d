#ifndef _NL_TYPES_H_
#define _NL_TYPES_H_

#include <rt/cdefs.h>

#define NL_SETD 1
#define NL_CAT_LOCALE 1

/* An open catalogue; (nl_catd)-1 when none could be opened. */
typedef struct CatalogHandle *nl_catd;
typedef int nl_item;

RT_BEGIN
nl_catd catopen(const char *name, int use_locale);
char *catgets(nl_catd catalogue, int set, int number, const char *default_text);
int catclose(nl_catd catalogue);
RT_END

#endif
