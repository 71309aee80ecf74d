/* Directories: volume letter case, glob's list, and the directory tree walk. */
#ifndef RT_DIR_H
#define RT_DIR_H

#include <glob.h>
#include <sys/stat.h>
#include <rt/cdefs.h>

RT_BEGIN
#define VOLUME_FOLDS_CASE 249

/* VOLUME_FOLDS_CASE when names on the volume of path are to be lower-cased
   (an 8.3 volume, or one whose root cannot be asked), else 0. */
int volume_case_fold(const char *path);
/* Lower-cases name in place when its volume folds case; "\" becomes "/". */
void name_for_volume(char *name, const char *path);
/* Appends a copy of path; GLOB_NOSPACE when memory is exhausted. */
int glob_append(glob_t *g, const char *path);

/* The status of the entry readdir last returned, from the search itself:
   type, attributes, size and the times stat_options asks for (none of the
   items stat_complete adds).  0, or -1 when there is no current entry. */
struct DIR;
int readdir_status(struct DIR *dir, struct stat *st);
/* Non-zero when that entry is a reparse point (junction, symbolic link). */
int readdir_is_link(struct DIR *dir);

/* The kinds of visit a tree_walk callback is given. */
#define WALK_DIR 0              /* a directory that was opened; its entries follow */
#define WALK_DIR_UNREADABLE 1   /* a directory that could not be opened */
#define WALK_FILE 2             /* an entry that is not a directory */
#define WALK_NO_STAT 3          /* status could not be read; st is not valid */
#define WALK_DIR_POST 4         /* a directory after all its entries */
#define WALK_DIR_PRE 5          /* a directory, before it is opened */

/* Callback answers. */
#define WALK_FAILED 1           /* note a failure and go on */
#define WALK_ABORT (-1)         /* stop the whole walk */
#define WALK_SKIP (-2)          /* skip this directory's entries */
#define WALK_SKIP_FAILED (-4)   /* skip them and report failure */

typedef int (*TreeWalkCallback)(const char *path, struct stat *st, int kind, int depth);

/* Directories that are reparse points (junctions, symbolic links) are
   reported but not entered unless this is set. */
extern int tree_walk_follow_reparse;

/* 0, 1 when some callback reported a failure, -1 when aborted or out of memory. */
int tree_walk(const char *path, TreeWalkCallback callback);
RT_END

#endif
