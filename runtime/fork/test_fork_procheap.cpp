// fork in a program linked with the process heap, which has no fixed
// address to hand to a child: it fails at once, starting nothing.
#include "check.h"
#include <errno.h>
#include <unistd.h>
#include <rt/fork.h>
#include <rt/proc.h>

int main(int, char **, char **)
{
    errno = 0;
    CHECK_EQ(fork(), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK(child_list == nullptr);
    return check_summary();
}
