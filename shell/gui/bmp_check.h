// The checks of a .bmp file's headers against the file's own size, before
// anything of it is handed to the system.  Pure code: no Windows headers.
#ifndef SHELL_GUI_BMP_CHECK_H
#define SHELL_GUI_BMP_CHECK_H

#include <stddef.h>
#include <stdint.h>

// The file header (14 bytes) and the information header (at least 40)
// that every .bmp file starts with.
enum { BMP_FILE_HEADER_SIZE = 14, BMP_INFO_HEADER_SIZE = 40 };
// Larger files are refused without being read: a toolbar image strip is a
// few kilobytes, and the limit keeps the dimension arithmetic small.
enum : uint32_t { BMP_FILE_MAX = 4u << 20, BMP_SIDE_MAX = 0x8000 };

enum BmpFault {
    BMP_OK = 0,
    BMP_SHORT,            // shorter than the two headers, or than its own bfSize
    BMP_NOT_BITMAP,       // no "BM" signature
    BMP_UNSUPPORTED,      // header, planes, depth or compression this loader does not take
    BMP_BAD_DIMENSIONS,   // width not positive, height 0, or either too large
    BMP_BAD_LAYOUT,       // colour table or bits outside the file, or fewer bits than the picture needs
};

// Where the parts lie, as offsets into the file.
struct BmpLayout {
    uint32_t header_size;     // biSize
    uint32_t table_offset;    // just after the information header
    uint32_t table_size;      // bytes: 4 per entry, 2 to the depth entries up to 8 bits, else none
    uint32_t bits_offset;     // bfOffBits
    uint32_t bits_size;       // bfSize - bfOffBits
    int32_t width;
    int32_t height;           // negative for a top-down picture
    uint16_t bit_count;
};

// Checks the first `size` bytes of a file that is `size` bytes long.
BmpFault bmp_check(const unsigned char *data, size_t size, BmpLayout *layout);

#endif
