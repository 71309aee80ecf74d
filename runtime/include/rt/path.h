/* Unix paths on Windows: "/" and "\\" both separate; a rooted path ("/etc")
   lies under the tree that ROOTDIR names; drive ("c:") and UNC
   ("//server/share") prefixes. */
#ifndef RT_PATH_H
#define RT_PATH_H

#include <stddef.h>
#include <rt/cdefs.h>

/* Indexes of system_path. */
#define SP_DEFAULT_PATH 0
#define SP_SHELL 1
#define SP_ETC 2
#define SP_NLS 5
#define SP_SPOOL 6
#define SP_TMP 7
#define SP_NULL_DEVICE 8
#define SP_CONSOLE 9
#define SP_INSTALL 10
#define SP_LAST 10

#define PATH_JOIN_MAX 260   /* bytes a path_join result may take, NUL included */

RT_BEGIN
static inline int is_path_separator(int c) { return c == '/' || c == '\\'; }
/* The last component of path: what follows its last separator or drive
   colon (a pointer into path). */
const char *path_base_name(const char *path);

/* A rooted path under ROOTDIR (static buffer, valid until the next call);
   any other path, a UNC name, or every path while ROOTDIR is unset, as is. */
const char *rootdir_path(const char *path);

int path_kind(const char *path);               /* 1 absolute, -1 rooted, 0 relative */
int drive_prefix_length(const char *path);     /* -1 when there is none */
char *dirname(char *path);
char *basename(char *path);
char *command_name(char *path);                /* "C:\\BIN\\AWK.EXE" gives "awk" */

size_t system_path(int index, char *buffer, size_t size);
char *system_path_alloc(int index);
char *path_join(const char *directory, const char *name);

int drive_number(const char *path);            /* 1 for A: ... 26 for Z:, 0 none */
int current_drive(void);                       /* 0 for A: ...; -1 when none */
char *volume_root(const char *path);
RT_END

#endif
