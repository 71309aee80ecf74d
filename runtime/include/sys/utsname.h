/* System identification. */
#ifndef _SYS_UTSNAME_H_
#define _SYS_UTSNAME_H_

#include <rt/cdefs.h>

struct utsname {
    char sysname[12];    /* "Windows_NT" or "Windows_95" */
    char nodename[81];   /* the computer name */
    char release[9];     /* major version */
    char version[9];     /* minor version, two digits */
    char machine[9];     /* processor type, such as "586" */
};

RT_BEGIN
int uname(struct utsname *u);
RT_END

#endif
