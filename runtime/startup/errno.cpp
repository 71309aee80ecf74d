// The runtime's error variable.
#include <errno.h>

int errno;
