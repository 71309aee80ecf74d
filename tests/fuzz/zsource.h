// The decompression stream over a memory buffer, delivered in pieces of a
// chosen size, and read in requests of a chosen size: the result must not
// depend on either.
#ifndef FUZZ_ZSOURCE_H
#define FUZZ_ZSOURCE_H

#include "fuzz.h"
#include "zread.h"
#include <string.h>

static const uint8_t *zsource_data;
static size_t zsource_len, zsource_pos, zsource_piece;

static int zsource_read(void *buf, int count)
{
    size_t n = zsource_len - zsource_pos;
    if (n > (size_t)count)
        n = (size_t)count;
    if (n > zsource_piece)
        n = zsource_piece;
    memcpy(buf, zsource_data + zsource_pos, n);
    zsource_pos += n;
    return (int)n;
}

// Decodes data; returns the stream's error number (0: the data decoded to
// its end) and the output in out, cut at room (then *truncated is set).
static int zsource_decode(const uint8_t *data, size_t len, size_t piece, int request,
                          uint8_t *out, size_t room, size_t *out_len, bool *truncated)
{
    zsource_data = data;
    zsource_len = len;
    zsource_pos = 0;
    zsource_piece = piece ? piece : 1;
    *out_len = 0;
    *truncated = false;
    int r = zread_open(zsource_read);
    if (r != 1) {
        int e = zread_error();
        FUZZ_CHECK(e != 0, "zread_open failed without an error number");
        FUZZ_CHECK(zread_close(0) == -1, "a stream that failed to open is not open");
        FUZZ_CHECK(zread_error_text() != nullptr, "an error without a text");
        return e;
    }
    int err = 0;
    for (;;) {
        if (*out_len == room) {
            *truncated = true;
            break;
        }
        int want = request;
        if ((size_t)want > room - *out_len)
            want = (int)(room - *out_len);
        int n = zread_read(out + *out_len, want);
        if (n < 0) {
            err = zread_error();
            FUZZ_CHECK(err != 0 && zread_error_text() != nullptr, "a failed read without an error");
            break;
        }
        FUZZ_CHECK(n <= want, "zread_read delivered more than asked");
        if (n == 0)
            break;
        *out_len += (size_t)n;
    }
    FUZZ_CHECK(zread_close(0) == 0, "zread_close of an open stream");
    return err;
}

#endif
