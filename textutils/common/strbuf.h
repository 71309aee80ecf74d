// A growable NUL-terminated string buffer, and the table-driven CRC steps
// shared by cksum and the diff engine's line hash.
//
// Every growing operation takes `escape`: when memory runs out it longjmps
// there with the value 1, or, when escape is null, returns NULL (the buffer
// is then released and empty).
#ifndef TEXTUTILS_STRBUF_H
#define TEXTUTILS_STRBUF_H

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

struct StrBuf {
    char *buf;          // NULL while nothing is stored; else buf[len] is NUL
    unsigned long len;
    unsigned long cap;
};

StrBuf *strbuf_init(StrBuf *sb);
void strbuf_free(StrBuf *sb);
char *strbuf_clear(StrBuf *sb, jmp_buf *escape);
char *strbuf_append(StrBuf *sb, const char *s, jmp_buf *escape);
char *strbuf_putc(StrBuf *sb, int c, jmp_buf *escape);
char *strbuf_append_uint(StrBuf *sb, unsigned long value, jmp_buf *escape);
// Appends n bytes, NULs included.
char *strbuf_append_mem(StrBuf *sb, const char *s, size_t n, jmp_buf *escape);

// The CRCs: reflected CRC-16 (polynomial 0xA001, as CRC-16/ARC), CRC-16
// CCITT (0x1021, most significant bit first), the CRC-32 of POSIX cksum
// (0x04C11DB7, most significant bit first) and gzip's CRC-32 (reflected
// 0xEDB88320).
struct Crc32State {
    uint32_t crc;
};

unsigned crc16_update(uint16_t *crc, int byte);
unsigned crc16_ccitt_update(uint16_t *crc, int byte);
// Initial value, length and final inversion belong to the caller.
void crc32_update(Crc32State *state, const void *bytes, size_t count);
// The same without the carry-less multiply path (for comparing the two).
void crc32_update_tables(Crc32State *state, const void *bytes, size_t count);
// gzip's CRC-32: pass 0 to start; the inversions are done inside.
uint32_t crc32_gzip(uint32_t crc, const void *bytes, size_t count);

#endif
