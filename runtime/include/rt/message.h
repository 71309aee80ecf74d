/* Catalogue-tagged messages ("807##expression syntax error"): translation
   through set 1 of the LC_MESSAGES catalogue, with the text after "##" as the
   default. */
#ifndef RT_MESSAGE_H
#define RT_MESSAGE_H

#include <stddef.h>
#include <rt/cdefs.h>

RT_BEGIN
/* The translated text, the caller's string itself when it is not tagged, or
   the text after "##" when there is no catalogue or no entry.  Valid until the
   next lookup. */
const char *message_text(const char *tagged);

/* Message `number` of set 1, or `default_text`.  A translation is used only
   when its printf conversions are those of the default, in the same order, and
   it holds no %n.  `tag` is accepted and ignored.  errno is preserved. */
const char *catalog_text(int number, const char *default_text, const char *tag);

/* message_text and catalog_text for any thread: a translation is copied into
   the caller's buffer (cut to size - 1 bytes), which no other lookup
   touches; otherwise the result is the caller's own string as above.  The
   lookup state is shared by all threads and taken in turn, but the plain
   forms' one text buffer is not: a program whose threads look up texts
   uses these forms everywhere except on its main thread. */
const char *message_text_r(const char *tagged, char *buffer, size_t size);
const char *catalog_text_r(int number, const char *default_text, char *buffer, size_t size);

/* Closes the open catalogue and chooses the catalogue name for the next lookup
   (NULL: the default "zqv"). */
void catalog_set_name(const char *name);
void catalog_close_at_exit(void);

/* The path of a catalogue file in new memory, found through NLSPATH (default
   "/etc/nls/locale/%L/%N.cat" under ROOTDIR), or NULL. */
char *find_catalog(const char *name, int use_locale);

/* Byte layout of a catalogue file (little-endian words). */
#define CATALOG_MAGIC "<gencat>"
#define CATALOG_MAGIC_SIZE 9      /* the magic and its NUL */
#define CATALOG_TRAILER_SIZE 8    /* an ignored word, then the set-index offset */
#define CATALOG_TEXT_MAX 2048     /* longest text catgets returns */
#define CATALOG_PAGE_ENTRIES 1024 /* message-index entries per cached page */
RT_END

#endif
