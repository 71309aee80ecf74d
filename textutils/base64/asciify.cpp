// asciify: binary data to base64 text, 76 characters (57 bytes) a line.
#include "b64main.h"
#include "base64.h"
#include "write_all.h"
#include <unistd.h>
#include <rt/stdio.h>

enum { LINE_BYTES = 57, LINES_PER_READ = 1024 };

static int encode(FILE *in, const char *)
{
    // Many lines per read; a full read ends on a line boundary, so the
    // lines are the same as reading 57 bytes at a time.
    static unsigned char buf[LINE_BYTES * LINES_PER_READ];
    static char text[(LINE_BYTES * LINES_PER_READ / 3) * 4 + 2 * LINES_PER_READ + 8];
    // Into a file or a pipe the lines go straight to the descriptor, each
    // ended as the stream would end it (CR LF in text mode): copying them
    // through the stream's buffer, a newline at a time, costs more than
    // encoding them.  A console keeps the stream and its line handling.
    const bool direct = !isatty(fileno(stdout));
    const bool crlf = (stdout->flags & F_TEXT) != 0;
    if (direct)
        fflush(stdout);
    for (;;) {
        size_t n = fread(buf, 1, sizeof buf, in);
        if (n == 0)
            break;
        size_t t = 0;
        for (size_t i = 0; i < n; i += LINE_BYTES) {
            size_t k = n - i < (size_t)LINE_BYTES ? n - i : (size_t)LINE_BYTES;
            t += base64_encode(buf + i, k, text + t);
            if (crlf && direct)
                text[t++] = '\r';
            text[t++] = '\n';
        }
        if (direct) {
            if (!write_all(fileno(stdout), text, t)) {
                stdout->flags |= F_ERR;
                break;
            }
        } else if (fwrite(text, 1, t, stdout) != t) {
            break;
        }
        if (n < sizeof buf)
            break;
    }
    return 0;
}

static const B64Program asciify = { "asciify", "0##Usage: asciify [infile]\n", false, encode };

int main(int argc, char **argv)
{
    return b64_main(&asciify, argc, argv);
}
