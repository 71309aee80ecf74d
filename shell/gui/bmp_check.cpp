// The .bmp checks: every size the headers claim is held against what the
// file holds before a byte past the headers is trusted.
#include "bmp_check.h"

static uint32_t u32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t u16(const unsigned char *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// The information header's fields, at their offsets from the file's start.
enum {
    AT_FILE_SIZE = 2, AT_BITS_OFFSET = 10, AT_HEADER_SIZE = 14, AT_WIDTH = 18, AT_HEIGHT = 22,
    AT_PLANES = 26, AT_BIT_COUNT = 28, AT_COMPRESSION = 30, AT_COLOURS_USED = 46
};
enum : uint32_t { UNCOMPRESSED = 0, LARGEST_INFO_HEADER = 124 };

static bool depth_known(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

static BmpFault check_header(const unsigned char *data, size_t size, BmpLayout *l)
{
    if (size < BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE)
        return BMP_SHORT;
    if (data[0] != 'B' || data[1] != 'M')
        return BMP_NOT_BITMAP;
    l->header_size = u32(data + AT_HEADER_SIZE);
    l->bit_count = u16(data + AT_BIT_COUNT);
    if (l->header_size < BMP_INFO_HEADER_SIZE || l->header_size > LARGEST_INFO_HEADER ||
        u16(data + AT_PLANES) != 1 || !depth_known(l->bit_count) ||
        u32(data + AT_COMPRESSION) != UNCOMPRESSED)
        return BMP_UNSUPPORTED;
    l->width = (int32_t)u32(data + AT_WIDTH);
    l->height = (int32_t)u32(data + AT_HEIGHT);
    int64_t rows = l->height < 0 ? -(int64_t)l->height : l->height;
    if (l->width <= 0 || (uint32_t)l->width > BMP_SIDE_MAX || rows == 0 || rows > BMP_SIDE_MAX)
        return BMP_BAD_DIMENSIONS;
    return BMP_OK;
}

BmpFault bmp_check(const unsigned char *data, size_t size, BmpLayout *l)
{
    BmpFault fault = check_header(data, size, l);
    if (fault != BMP_OK)
        return fault;
    uint32_t file_size = u32(data + AT_FILE_SIZE);
    if (file_size > size)
        return BMP_SHORT;
    l->table_offset = BMP_FILE_HEADER_SIZE + l->header_size;
    l->table_size = l->bit_count <= 8 ? 4u << l->bit_count : 0;
    // The system reads as many table entries as biClrUsed names.
    if (u32(data + AT_COLOURS_USED) > l->table_size / 4)
        return BMP_UNSUPPORTED;
    l->bits_offset = u32(data + AT_BITS_OFFSET);
    uint64_t table_end = (uint64_t)l->table_offset + l->table_size;
    if (table_end > file_size || l->bits_offset < table_end || l->bits_offset > file_size)
        return BMP_BAD_LAYOUT;
    l->bits_size = file_size - l->bits_offset;
    // Rows are padded to whole 32-bit words.
    uint64_t row = ((uint64_t)l->width * l->bit_count + 31) / 32 * 4;
    uint64_t rows = l->height < 0 ? -(int64_t)l->height : l->height;
    if (row * rows > l->bits_size)
        return BMP_BAD_LAYOUT;
    return BMP_OK;
}
