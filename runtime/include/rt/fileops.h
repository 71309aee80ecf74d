/* File operations beside the standard ones: on-disk name spelling and DOS times. */
#ifndef RT_FILEOPS_H
#define RT_FILEOPS_H

#include <sys/types.h>
#include <rt/cdefs.h>

struct _FILETIME;

RT_BEGIN
/* Gives the last component of path its stored spelling (in place), or
   returns a new string when the stored name is longer (a short name was
   used); null otherwise.  On a volume that folds case the path is lower-cased. */
char *on_disk_name(char *path);
/* 1 when the two paths name one existing file (by volume and file index:
   hard and symbolic links, other spellings; by the full long name where
   the volume has no file indexes), else 0. */
int same_file(const char *a, const char *b);
/* 1 when descriptor fd is open on the file that path names, else 0 (also
   for a pipe or a console, and where the volume has no file indexes). */
int fd_same_file(int fd, const char *path);
/* DOS date and time of t read as UTC; before 1980 gives 1980-01-01. */
void time_to_dos(time_t t, unsigned short *date, unsigned short *time);
/* time_to_dos, then DosDateTimeToFileTime; f is left as it is when that fails. */
void time_to_filetime(time_t t, struct _FILETIME *f);

/* The calls rename makes on Windows NT, defaulting to the real ones; tests
   put fakes here, because Wine replaces a read-only target that Windows
   refuses to replace.  Types are the Win32 ones, spelled without windows.h. */
typedef struct RenameCalls {
    int (__stdcall *move_file_ex)(const char *from, const char *to, unsigned long flags);
    unsigned long (__stdcall *get_file_attributes)(const char *path);
    int (__stdcall *set_file_attributes)(const char *path, unsigned long attributes);
} RenameCalls;
extern RenameCalls rename_calls;
extern const RenameCalls real_rename_calls;
RT_END

#endif
