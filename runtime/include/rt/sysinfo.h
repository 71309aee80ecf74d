/* Temporary names, the working directory and system information. */
#ifndef RT_SYSINFO_H
#define RT_SYSINFO_H

#include <rt/cdefs.h>

RT_BEGIN
/* Writes 9 bytes at place: "PPPP.xxx" (the low 16 bits of the process id in
   upper-case hex, a dot, the process's name count in base 26 as letters from
   "aaa") and a NUL; counts the name. */
void temp_name(char *place);
/* Non-zero when path is a directory that is not read-only. */
int writable_directory(const char *path);
RT_END

#endif
