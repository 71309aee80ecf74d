#ifndef _SYS_STAT_H_
#define _SYS_STAT_H_

#include <sys/types.h>
#include <rt/cdefs.h>

#define S_IFMT 0xF000
#define S_IFDIR 0x4000
#define S_IFCHR 0x2000
#define S_IFIFO 0x1000
#define S_IFREG 0x8000
#define S_ISUID 0x800    /* stands for the hidden attribute */
#define S_ISGID 0x400    /* stands for the system attribute */
#define S_ISVTX 0x200    /* stands for the archive attribute */
#define S_IRWXU 0700
#define S_IRUSR 0400
#define S_IWUSR 0200
#define S_IXUSR 0100
#define S_IRWXG 070
#define S_IRGRP 040
#define S_IWGRP 020
#define S_IXGRP 010
#define S_IRWXO 07
#define S_IROTH 04
#define S_IWOTH 02
#define S_IXOTH 01
/* Windows attributes beyond the POSIX bits. */
#define S_IRDONLY 0x10000
#define S_IOFFLINE 0x20000
#define S_ITEMPORARY 0x40000
#define S_ICOMPRESSED 0x80000
#define S_ISDIR(m) (((m) & S_IFMT) == S_IFDIR)
#define S_ISREG(m) (((m) & S_IFMT) == S_IFREG)
#define S_ISCHR(m) (((m) & S_IFMT) == S_IFCHR)
#define S_ISFIFO(m) (((m) & S_IFMT) == S_IFIFO)

/* Field widths as the runtime fills them: the inode is 16 bits (2 for a root,
   3 otherwise unless the file-index option is on), the size its low 32 bits,
   uid and gid are SidTable indexes. */
struct stat {
    unsigned long st_dev;     /* drive number, 1 for A; 0 when not filled */
    unsigned short st_ino;
    mode_t st_mode;
    unsigned short st_nlink;
    unsigned short st_uid;
    unsigned short st_gid;
    unsigned long st_rdev;
    unsigned long st_size;
    time_t st_atime;
    time_t st_mtime;
    time_t st_ctime;          /* the creation time */
};

RT_BEGIN
int stat(const char *path, struct stat *st);
int fstat(int fd, struct stat *st);
int chmod(const char *path, mode_t mode);
mode_t umask(mode_t mask);
int mkdir(const char *path, mode_t mode);
RT_END

#endif
