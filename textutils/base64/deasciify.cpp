// deasciify: base64 text back to binary data.  Lines may be of any length:
// a line longer than one read keeps its partial group for the next piece.
#include "b64main.h"
#include "base64.h"
#include <string.h>

enum { PIECE = 2048 };

static int decode(FILE *in, const char *)
{
    static char line[PIECE];
    static unsigned char out[PIECE];
    Base64Decoder d;
    base64_decoder_init(&d);
    while (fgets(line, PIECE, in)) {
        size_t len = strlen(line);
        size_t n = base64_decode_piece(&d, line, len, out);
        if (len && line[len - 1] == '\n')
            n += base64_decode_end(&d, out + n);
        if (n && fwrite(out, 1, n, stdout) != n)
            return 0;
    }
    size_t n = base64_decode_end(&d, out);
    if (n)
        fwrite(out, 1, n, stdout);
    return 0;
}

static const B64Program deasciify = { "deasciify", "0##Usage: deasciify [infile]\n", true, decode };

int main(int argc, char **argv)
{
    return b64_main(&deasciify, argc, argv);
}
