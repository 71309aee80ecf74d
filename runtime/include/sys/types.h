#ifndef _SYS_TYPES_H_
#define _SYS_TYPES_H_

#include <stddef.h>

typedef int ssize_t;
typedef long off_t;
typedef long time_t;
typedef long clock_t;
typedef int pid_t;
typedef unsigned int mode_t;   /* wide enough for the attribute bits above 0xFFFF */
typedef int uid_t;
typedef int gid_t;
typedef unsigned long dev_t;
typedef unsigned long ino_t;
typedef short nlink_t;
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;

#endif
