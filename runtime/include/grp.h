#ifndef _GRP_H_
#define _GRP_H_

#include <sys/types.h>
#include <rt/cdefs.h>

struct group {
    char *gr_name;
    char *gr_passwd;
    unsigned short gr_gid;
    char **gr_mem;    /* member names, NULL at the end */
};

RT_BEGIN
struct group *getgrnam(const char *name);
struct group *getgrgid(gid_t gid);
struct group *getgrent(void);
void setgrent(void);
void endgrent(void);
RT_END

#endif
