// The reset functions a forked child runs.  Kept apart from fork itself so
// that registering one does not pull the fork machinery into a program.
#include <rt/fork.h>

enum { RESET_SLOTS = 32 };
static ForkChildReset reset_list[RESET_SLOTS];
static int reset_count;

extern "C" int fork_child_reset_add(ForkChildReset fn)
{
    if (!fn)
        return -1;
    for (int i = 0; i < reset_count; i++)
        if (reset_list[i] == fn)
            return 0;
    if (reset_count == RESET_SLOTS)
        return -1;
    reset_list[reset_count++] = fn;
    return 0;
}

extern "C" void fork_child_reset_run(void)
{
    for (int i = 0; i < reset_count; i++)
        reset_list[i]();
}
