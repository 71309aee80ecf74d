// The .bmp checks of the console toolbar.  A file they pass has its colour
// table and every row of its picture inside the bytes given: the harness
// reads each part's last byte from an exactly sized copy, so the address
// checker sees any claim the checks let through.
#include "fuzz.h"
#include "gui/bmp_check.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unsigned char *copy = (unsigned char *)malloc(size ? size : 1);
    memcpy(copy, data, size);
    BmpLayout l;
    if (bmp_check(copy, size, &l) == BMP_OK) {
        FUZZ_CHECK(l.width > 0 && l.height != 0, "dimensions");
        FUZZ_CHECK(l.table_offset + (uint64_t)l.table_size <= l.bits_offset, "table before the bits");
        FUZZ_CHECK(l.bits_offset + (uint64_t)l.bits_size <= size, "bits inside the file");
        uint64_t row = ((uint64_t)l.width * l.bit_count + 31) / 32 * 4;
        uint64_t rows = l.height < 0 ? -(int64_t)l.height : l.height;
        FUZZ_CHECK(row * rows <= l.bits_size, "rows inside the bits");
        volatile unsigned char touch = 0;
        if (l.table_size)
            touch ^= copy[l.table_offset + l.table_size - 1];
        touch ^= copy[l.bits_offset + row * rows - 1];
        (void)touch;
    }
    free(copy);
    return 0;
}
