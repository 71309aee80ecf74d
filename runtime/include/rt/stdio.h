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
int stream_fill(FILE *f);                 /* slow path of getc */
int stream_flush_put(int c, FILE *f);     /* slow path of putc */
int stream_flush(FILE *f);
int stream_sync(FILE *f);
FILE *string_stream_open(char *buf, size_t size, const char *mode, FILE *f);
int read_line_status(char *buf, int len, FILE *f);
void stdio_close_all(void);
RT_END

#endif
