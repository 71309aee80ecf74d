// Shared by the message modules.
#ifndef RUNTIME_MESSAGE_IMPL_H
#define RUNTIME_MESSAGE_IMPL_H

#include <stddef.h>
#include <locale.h>

char *message_copy(const char *s);   // malloc'd copy, NULL when memory is exhausted

#endif
