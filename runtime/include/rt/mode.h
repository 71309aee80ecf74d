/* File modes in octal or the symbolic form of chmod, with letters for the
   Windows attributes kept in mode bits, and the creation mask. */
#ifndef RT_MODE_H
#define RT_MODE_H

#include <sys/types.h>
#include <rt/cdefs.h>

#define MODE_HIDDEN 04000
#define MODE_SYSTEM 02000
#define MODE_ARCHIVE 01000
#define MODE_OFFLINE 0x20000
#define MODE_TEMPORARY 0x40000
#define MODE_COMPRESSED 0x80000
#define MODE_ALL 0xF0FFF

RT_BEGIN
/* NULL on success, else the translated message to print with the text. */
const char *parse_mode(const char *text);
mode_t apply_mode(mode_t mode);
mode_t current_umask(void);
RT_END

#endif
