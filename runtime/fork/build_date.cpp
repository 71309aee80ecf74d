// The build date that parent and forked child compare: a child started from
// another build of the executable would misread the fork image.
#include <rt/fork.h>

extern "C" const char fork_build_date[] = __DATE__ " " __TIME__;
