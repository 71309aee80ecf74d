#ifndef _PWD_H_
#define _PWD_H_

#include <sys/types.h>
#include <rt/cdefs.h>

struct passwd {
    char *pw_name;
    char *pw_passwd;
    unsigned short pw_uid;
    unsigned short pw_gid;
    char *pw_age;
    char *pw_comment;
    char *pw_gecos;
    char *pw_dir;
    char *pw_shell;
};

RT_BEGIN
struct passwd *getpwnam(const char *name);
struct passwd *getpwuid(uid_t uid);
struct passwd *getpwent(void);
void setpwent(void);
void endpwent(void);
RT_END

#endif
