// What the message modules share: the lock over the catalogue's lookup
// state, and a catgets that leaves the lookup's own text buffer alone.
#ifndef RT_MESSAGE_IMPL_H
#define RT_MESSAGE_IMPL_H

#include <stddef.h>
#include <nl_types.h>

// Serialises the open catalogue, its page cache and its descriptor's
// position between threads (the shell's dialog and toolbar threads print
// too).  Its holder may take it again.
void message_lock(void);
void message_unlock(void);

// catgets with a translation copied into buffer (cut to size - 1 bytes).
const char *catgets_into(nl_catd catalogue, int set, int number, const char *default_text,
                         char *buffer, size_t size);

#endif
