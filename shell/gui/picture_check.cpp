// Checks of the pictures a dialog loads from .res files and .ksh scripts
// before the system reads them: a packed DIB (BITMAPINFOHEADER, colour
// table, bits), an icon directory (GRPICONDIR with 14-byte entries) and an
// icon image (a DIB of twice the icon's height: colour bits, then the
// 1-bit mask; or a PNG stream).
#include "gui/dlg_core.h"

#include <string.h>

static const size_t INFO_HEADER = 40;

static uint32_t get32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

static unsigned get16(const uint8_t *p)
{
    return p[0] | p[1] << 8;
}

static int64_t row_bytes(int64_t width, unsigned bits)
{
    return (width * bits + 31) / 32 * 4;
}

// The offset of the bits and the header's fields, or -1 when the header or
// its colour table does not fit.
static long dib_header(const uint8_t *data, size_t size, int64_t *width, int64_t *height,
                       unsigned *bits, uint32_t *compression)
{
    if (size < INFO_HEADER)
        return -1;
    uint32_t header = get32(data);
    *width = (int32_t)get32(data + 4);
    *height = (int32_t)get32(data + 8);
    *bits = get16(data + 14);
    *compression = get32(data + 16);
    if (header < INFO_HEADER || header > size || *width <= 0 || *height == 0 ||
        *width > 32767 || *height > 65535 || *height < -32767)
        return -1;
    if (*bits != 1 && *bits != 4 && *bits != 8 && *bits != 16 && *bits != 24 && *bits != 32)
        return -1;
    uint64_t table = *bits <= 8 ? (4u << *bits) : 0;
    // Bit-field masks follow a 40-byte header in place of a colour table.
    if (*compression == 3 && header == INFO_HEADER)
        table += 12;
    if (table > size - header)
        return -1;
    return (long)(header + table);
}

long dib_bits_offset(const uint8_t *data, size_t size)
{
    int64_t width, height;
    unsigned bits;
    uint32_t compression;
    long offset = dib_header(data, size, &width, &height, &bits, &compression);
    if (offset < 0)
        return -1;
    int64_t need;
    if (compression == 0 || compression == 3)
        need = row_bytes(width, bits) * (height < 0 ? -height : height);
    else if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4))
        need = get32(data + 20);
    else
        return -1;
    return need <= (int64_t)(size - (size_t)offset) ? offset : -1;
}

bool icon_directory_check(const uint8_t *data, size_t size)
{
    if (size < 6 || get16(data) != 0 || get16(data + 2) != 1)
        return false;
    unsigned count = get16(data + 4);
    return count > 0 && 6 + 14 * (size_t)count <= size;
}

bool icon_image_check(const uint8_t *data, size_t size)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && memcmp(data, png, 8) == 0)
        return true;
    int64_t width, height;
    unsigned bits;
    uint32_t compression;
    long offset = dib_header(data, size, &width, &height, &bits, &compression);
    if (offset < 0 || compression != 0 || height <= 0 || height % 2)
        return false;
    int64_t rows = height / 2;
    int64_t need = (row_bytes(width, bits) + row_bytes(width, 1)) * rows;
    return need <= (int64_t)(size - (size_t)offset);
}

// Static icon and bitmap controls without an id get ids 65534 and down.
int template_assign_picture_ids(uint8_t *base, size_t size, DlgPicture *pictures, int room)
{
    TemplateSpan t = {base, size};
    if (template_measure(t) < 0)
        return 0;
    TemplateCursor c;
    unsigned count = template_first_item(t, &c);
    int found = 0;
    uint32_t next_id = 65534;
    for (unsigned i = 0; i < count; i++) {
        size_t item = c.pos;
        int ordinal;
        DlgItemTitle title;
        DlgItemHeader h = template_next_item(t, &c, &ordinal, &title);
        unsigned type = h.style & 0x1F;
        if (ordinal != CLASS_STATIC || (type != 3 && type != 14) || found >= room)
            continue;
        DlgPicture &p = pictures[found++];
        p.kind = type == 3 ? 1 : 0;
        p.x = h.x;
        p.y = h.y;
        p.id = h.id;
        p.name_ordinal = title.ordinal;
        strncpy(p.name, title.text, sizeof p.name - 1);
        p.name[sizeof p.name - 1] = 0;
        bool no_id = template_is_extended(t) ? h.id == 0xFFFFFFFFu || h.id == 0xFFFF
                                             : h.id == 0xFFFF;
        if (no_id) {
            p.id = next_id--;
            template_set_item_id(base, size, item, p.id);
        }
    }
    return found;
}
