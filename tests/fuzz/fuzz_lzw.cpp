// The LZW reader.  The first byte picks the form: 0, the rest follows the
// magic 0x1F 0x9D (so every input exercises the code reader); 1, the rest
// is the whole file.  The next bytes give the piece and request sizes:
// decoding must not crash, stays within its tables, and gives the same
// result however the input arrives and the output is asked for.
#include "fuzz.h"
#include "zsource.h"
#include <stdlib.h>
#include <string.h>

enum { ROOM = 1 << 22 };
static uint8_t *ours, *again, *file;

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ours) {
        ours = (uint8_t *)malloc(ROOM);
        again = (uint8_t *)malloc(ROOM);
        file = (uint8_t *)malloc(ROOM + 2);
    }
    FuzzInput in{ data, size };
    bool whole = in.byte() & 1;
    size_t piece = in.byte() * 5 + 1;
    int request = (int)(in.byte() * 97 + 1);
    size_t len, n, n2;
    const uint8_t *rest = in.take(ROOM, -1, &len);
    size_t flen = 0;
    if (!whole) {
        file[flen++] = 0x1F;
        file[flen++] = 0x9D;
    }
    memcpy(file + flen, rest, len);
    flen += len;
    bool cut, cut2;
    int e = zsource_decode(file, flen, piece, request, ours, ROOM, &n, &cut);
    int e2 = zsource_decode(file, flen, flen, ROOM, again, ROOM, &n2, &cut2);
    if (e != e2 || n != n2 || cut != cut2 || memcmp(ours, again, n))
        fuzz_fail("the result depends on the piece or request size", ours, n, again, n2);
    return 0;
}
