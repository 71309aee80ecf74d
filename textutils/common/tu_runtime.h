// Runtime services the text utilities call whose headers are still being
// written on other branches.  The declarations match the runtime's
// interfaces; once a header exists it is used instead.
#ifndef TEXTUTILS_TU_RUNTIME_H
#define TEXTUTILS_TU_RUNTIME_H

#include <sys/types.h>
#include <rt/cdefs.h>

#if __has_include(<utime.h>)
#include <utime.h>
#else
struct utimbuf {
    time_t actime;
    time_t modtime;
};
RT_BEGIN
int utime(const char *path, const struct utimbuf *times);
RT_END
#endif

#if __has_include(<rt/dir.h>)
#include <rt/dir.h>
#else
#define VOLUME_FOLDS_CASE 249
RT_BEGIN
int volume_case_fold(const char *path);
RT_END
#endif

#if __has_include(<rt/fileops.h>)
#include <rt/fileops.h>
#else
RT_BEGIN
char *on_disk_name(char *path);
RT_END
#endif

#endif
