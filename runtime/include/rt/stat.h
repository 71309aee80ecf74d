/* File status: the option word and the helpers behind stat. */
#ifndef RT_STAT_H
#define RT_STAT_H

#include <rt/cdefs.h>
#include <sys/types.h>

RT_BEGIN
/* Which of the costlier items stat fills. */
enum {
    STAT_UID = 0x1,        /* st_uid from the owner SID */
    STAT_GID = 0x2,        /* st_gid from the group SID */
    STAT_ATIME = 0x4,
    STAT_MTIME = 0x8,
    STAT_CTIME = 0x10,
    STAT_DEV = 0x20,       /* st_dev, by stat only */
    STAT_LINKS = 0x80,     /* link count, volume and file index from the open file */
    STAT_INODE = 0x200,    /* as STAT_LINKS, and st_ino from the internal index */
    STAT_OPTIONS_INITIAL = 0x17C
};
extern unsigned stat_options;

int path_exists(const char *path);
/* Seconds since 1970 of a DOS date and time, read as UTC. */
time_t dos_to_time(unsigned date, unsigned time);
/* A FILETIME at two-second resolution, as UTC; 1980-01-01 when it cannot be converted. */
struct _FILETIME;
time_t filetime_to_time(const struct _FILETIME *t);
/* The low 16 bits of a file's internal index; 0xFFFF on failure. */
unsigned file_internal_id(void *handle);
/* The whole internal index; 0 with errno set on failure. */
int file_internal_index(void *handle, unsigned long long *index);
/* The server that holds a path, for account look-ups, or NULL. */
const char *path_server(const char *path);
/* Adds to a status taken from a directory search the items stat_options
   asks for that a search cannot give: owner and group ids, the device, the
   link count and file index.  0, or -1 with errno. */
struct stat;
int stat_complete(const char *path, struct stat *st);
/* The status that a directory search's record (a WIN32_FIND_DATAA) gives,
   as stat fills it before stat_complete's items.  0. */
int stat_from_search(const void *search, struct stat *st);
/* What tells one file from every other: the volume's serial number and the
   file's index on it (a directory reached through a link gives its
   target's).  0, or -1 with errno. */
typedef struct FileIdentity {
    unsigned long volume, index_high, index_low;
} FileIdentity;
int file_identity(const char *path, FileIdentity *id);
/* The same for an open handle. */
int handle_identity(void *handle, FileIdentity *id);
RT_END

#endif
