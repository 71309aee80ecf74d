// The decompression stream: the caller supplies a read callback, the format
// (LZW "compress" data, magic 0x1F 0x9D, or gzip, 0x1F 0x8B or 0x1F 0x9E)
// is recognised from the first bytes, and zread_read delivers decompressed
// bytes on request.  One stream is open at a time; the state is the
// module's own.
//
// Every operation sets the error number (0 after success); after a failure
// the stream must still be closed.
#ifndef TEXTUTILS_ZREAD_H
#define TEXTUTILS_ZREAD_H

// Places up to count bytes in buf; returns the number placed, 0 at the end
// of the input, negative on failure.  It may return fewer than asked.
typedef int (*ZReadCallback)(void *buf, int count);

enum ZReadError {
    ZERR_NONE = 0,
    ZERR_NOT_OPEN = 1,
    ZERR_NOT_COMPRESSED = 2,
    ZERR_TOO_MANY_BITS = 3,
    ZERR_NO_MEMORY = 4,
    ZERR_CORRUPT = 5,
    ZERR_NOT_CLOSED = 6,
    ZERR_UNKNOWN = 7,
    ZERR_OUTPUT_READY = 8,       // internal: not an error, no text
    ZERR_HUFFMAN_TABLE = 9,
    ZERR_LITERAL_TREE = 10,
    ZERR_DISTANCE_TREE = 11,
    ZERR_METHOD = 12,
    ZERR_OVERSUBSCRIBED = 13,
    ZERR_EOF = 14,
};

enum { LZW_MAX_BITS = 16 };

// 1 open, 0 when the data is in neither format (error 2), -1 on failure.
int zread_open(ZReadCallback read);
// Bytes delivered (at most count), 0 at the end of the data, -1 on failure.
int zread_read(void *buf, int count);
// keep 0 frees the tables and buffers; otherwise they serve the next stream.
int zread_close(int keep);
int zread_error(void);
// The catalogue-tagged text of the current error, NULL when it has none.
const char *zread_error_text(void);

// The gzip half, which zread_open hands the stream to.
int gzip_open(ZReadCallback read, const unsigned char first[3]);
int gzip_read(void *buf, int count);
int gzip_close(int keep);

// Shared between the two halves: the error number, and the input that
// zread_open read ahead, which the gzip reader takes before calling the
// callback.
extern int zread_errno;
int zread_lookahead(unsigned char *dst, int n);

#endif
