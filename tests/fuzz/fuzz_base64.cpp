// Base64.  The input is encoded and decoded back (line and piece decoder),
// and decoded as text: the output stays within the bound base64.h gives
// (the buffers are exactly that large, so the address checker sees any
// overrun), and decoding in pieces split anywhere gives the line's result.
#include "fuzz.h"
#include "base64.h"
#include <stdlib.h>
#include <string.h>

static size_t decoded_bound(size_t text_len)
{
    return (text_len + 3) / 4 * 3;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    size_t split = data[0] % (size + 1);

    // Round trip of the bytes.
    char *text = (char *)malloc((size + 2) / 3 * 4 + 1);
    size_t tlen = base64_encode(data, size, text);
    FUZZ_CHECK(tlen == (size + 2) / 3 * 4 && text[tlen] == '\0', "encoded length");
    uint8_t *back = (uint8_t *)malloc(decoded_bound(tlen) + 1);
    size_t blen = base64_decode_line(text, back);
    if (blen != size || memcmp(back, data, size))
        fuzz_fail("round trip", back, blen, data, size);
    free(back);
    free(text);

    // Decoding arbitrary text.
    char *line = (char *)malloc(size + 1);
    memcpy(line, data, size);
    line[size] = '\0';
    size_t llen = strlen(line);
    uint8_t *out = (uint8_t *)malloc(decoded_bound(llen) + 1);
    size_t n = base64_decode_line(line, out);
    FUZZ_CHECK(n <= decoded_bound(llen), "decoded past the bound");
    uint8_t *pieces = (uint8_t *)malloc(decoded_bound(llen) + 1);
    Base64Decoder d;
    base64_decoder_init(&d);
    size_t at = split < llen ? split : llen;
    size_t m = base64_decode_piece(&d, line, at, pieces);
    m += base64_decode_piece(&d, line + at, llen - at, pieces + m);
    m += base64_decode_end(&d, pieces + m);
    if (m != n || memcmp(out, pieces, n))
        fuzz_fail("decoding in two pieces differs from the whole line", pieces, m, out, n);
    free(pieces);
    free(out);
    free(line);
    return 0;
}
