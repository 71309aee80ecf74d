// Interfaces of the file-status and users modules that the directory group
// and its neighbours use.  They stood in here while those modules were
// being built; the real declarations are now in their own headers.
#ifndef RT_DIR_STANDINS_H
#define RT_DIR_STANDINS_H

#include <sys/types.h>
#include <rt/cdefs.h>
#include <rt/path.h>
#include <rt/stat.h>
#include <rt/users.h>

#endif
