#ifndef _LIBGEN_H_
#define _LIBGEN_H_

#include <rt/cdefs.h>

RT_BEGIN
char *dirname(char *path);
char *basename(char *path);
RT_END

#endif
