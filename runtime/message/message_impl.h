// Shared by the message modules.
#ifndef RUNTIME_MESSAGE_IMPL_H
#define RUNTIME_MESSAGE_IMPL_H

#include <stddef.h>

// The locale module owns setlocale; the catalogue code only asks it for the
// name of the LC_MESSAGES category.
extern "C" char *setlocale(int category, const char *locale);
#ifndef LC_MESSAGES
#define LC_MESSAGES 5
#endif

char *message_copy(const char *s);   // malloc'd copy, NULL when memory is exhausted

#endif
