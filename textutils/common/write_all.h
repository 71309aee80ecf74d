// Writing a whole buffer to a descriptor, past short writes.
#ifndef TEXTUTILS_WRITE_ALL_H
#define TEXTUTILS_WRITE_ALL_H

#include <stddef.h>

// False when a write fails (errno says why) or writes nothing.
bool write_all(int fd, const void *data, size_t n);

#endif
