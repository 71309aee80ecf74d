/* Stream internals shared by the streams, the formatting engine and the
   modules that build on them. */
#ifndef RT_STDIO_H
#define RT_STDIO_H

#include <stdio.h>
#include <rt/cdefs.h>

/* FILE flags. */
#define F_EOF 0x01        /* end of file seen */
#define F_ERR 0x02        /* error seen, sticky until rewind */
#define F_LINEBUF 0x04    /* line-buffered */
#define F_DECIDED 0x08    /* buffering decided */
#define F_OWNBUF 0x10     /* the buffer was allocated by the stream */
#define F_TEXT 0x20       /* text mode: CR LF outside, LF inside */
#define F_STRING 0x40     /* string stream over memory */
#define F_INUSE 0x80      /* record in use */
#define F_CONSOLE 0x100   /* the descriptor is a console */

RT_BEGIN
/* Bit i is set while the line-buffered stream stream_table[i] holds a
   partial line; reading any stream first flushes them. */
extern unsigned stream_pending_lines;
/* The record's bit in stream_pending_lines; 0 for a stream outside the table. */
unsigned stream_bit(FILE *f);
/* The translation mode fopen and fdopen use when the mode names neither
   "b" nor "t": F_TEXT, or 0 for binary. */
extern unsigned stream_default_mode;

FILE *stream_slot_alloc(void);
FILE *stream_setup(const char *path, const char *mode, FILE *f, int fd);
void stream_alloc_buffer(FILE *f);
int stream_drop_input(FILE *f);       /* -1 when the descriptor cannot move back */
int stream_fill(FILE *f);                 /* slow path of getc */
int stream_flush_put(int c, FILE *f);     /* slow path of putc */
int stream_flush(FILE *f);
int stream_sync(FILE *f);
/* A string stream never touches a descriptor.  Once a "w" string stream is
   full, further bytes are dropped without an error, so that snprintf
   truncates and still gets the engine's full count. */
FILE *string_stream_open(char *buf, size_t size, const char *mode, FILE *f);
/* Reads one line, its newline kept, into buf (at most len - 1 bytes and a
   NUL); returns one of the LineStatus values. */
enum LineStatus { LINE_OK = 0, LINE_EOF = 1, LINE_PARTIAL = 2, LINE_FULL = 3, LINE_NUL = 4, LINE_ERROR = 5 };
int read_line_status(char *buf, int len, FILE *f);
void stdio_close_all(void);
RT_END

#endif
