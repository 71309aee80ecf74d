// chgrp's shared records: the group being set, the -R and -f options,
// and the call that changes a file, which tests replace.
#ifndef CHGRP_H
#define CHGRP_H

#include <sys/types.h>

struct ChgrpRequest {
    gid_t group;
    const char *group_operand;   // as given, for messages
    bool recursive;              // -R
    bool quiet;                  // -f
};

// The change itself: chown with the owner the file has and the new group.
struct ChgrpCalls {
    int (*change_group)(const char *path, uid_t owner, gid_t group);
};
extern ChgrpCalls chgrp_calls;

// Changes one file operand, or with -R a directory and all it holds:
// 0, or 1 when something failed that counts.
int change_operand(const ChgrpRequest *request, const char *path);

#endif
