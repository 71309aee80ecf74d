// Interfaces of modules that are still being built elsewhere (file status,
// users and groups).  runtime/dir/standins.cpp holds
// stand-ins for them so that this group links and runs now; each is to be
// deleted when the real definition lands.
#ifndef RT_DIR_STANDINS_H
#define RT_DIR_STANDINS_H

#include <sys/types.h>
#include <rt/cdefs.h>
#include <rt/path.h>

struct _FILETIME;

RT_BEGIN
time_t filetime_to_time(const struct _FILETIME *t);
time_t dos_to_time(unsigned date, unsigned time);
extern unsigned stat_options;                    // which costly items stat fills
void *sid_table_sid(int id);                     // the SID of a SidTable entry, or null
int set_privilege(const char *privilege, int enable);
RT_END

#endif
