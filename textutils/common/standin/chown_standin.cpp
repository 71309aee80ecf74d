// Stand-in for chown until the file-operations module lands: owners are
// left as they are.
#include <sys/types.h>

extern "C" int chown(const char *, uid_t, gid_t)
{
    return 0;
}
