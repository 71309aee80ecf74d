/* Directory streams over the Win32 find functions; names use "/" separators. */
#ifndef _DIRENT_H_
#define _DIRENT_H_

#include <rt/cdefs.h>

struct dirent {
    char d_name[256];
};

typedef struct DIR DIR;   /* see runtime/dir/dir_impl.h */

RT_BEGIN
DIR *opendir(const char *path);
struct dirent *readdir(DIR *dir);
int closedir(DIR *dir);
long telldir(DIR *dir);
void seekdir(DIR *dir, long position);
void rewinddir(DIR *dir);
RT_END

#endif
