// Base64 (alphabet A-Z a-z 0-9 + /, pad "=").
#ifndef TEXTUTILS_BASE64_H
#define TEXTUTILS_BASE64_H

#include <stddef.h>

// Four characters for every three bytes, "=" for each byte missing from a
// short last group, then a NUL.  Returns the number of characters.
size_t base64_encode(const void *bytes, size_t count, char *out);

// Decodes one line.  Characters outside the alphabet (CR, LF and blanks
// too) are skipped; "=" and positions beyond the end of the text are
// padding.  Returns the number of bytes written to out (at most 3/4 of the
// text's length, rounded up to whole groups).
size_t base64_decode_line(const char *text, void *out);

// The same decoding over a line that arrives in pieces of any size: a group
// split between pieces is carried over; base64_decode_end finishes the line
// (a partial group is completed with padding).
struct Base64Decoder {
    unsigned char value[4];
    int filled;     // positions of the current group taken, 0..3
    int pads;       // how many of them are padding
};
void base64_decoder_init(Base64Decoder *d);
size_t base64_decode_piece(Base64Decoder *d, const char *text, size_t len, unsigned char *out);
size_t base64_decode_end(Base64Decoder *d, unsigned char *out);

#endif
