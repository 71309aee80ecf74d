// The form in which a volume stores a path (typeset -H): backslashes, and
// 8.3 names on a volume without long names (short_name.cpp).
#include "../shell.h"
#include <rt/dir.h>
#include <rt/path.h>
#include <string.h>

void host_path_form(char *path)
{
    for (char *p = path; *p; p++)
        if (*p == '/')
            *p = '\\';
    char *rest = path_after_prefix(path);
    if (volume_case_fold(path) == VOLUME_FOLDS_CASE)
        short_path_form(path);
    collapse_backslashes(rest);
}
