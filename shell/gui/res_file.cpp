// Entries of a 32-bit compiled resource file (.res).  Each entry holds
// DataSize and HeaderSize, the type and name (an ordinal after 0xFFFF, or
// a UTF-16 string), 16 fixed bytes, then the data; entries start on
// 4-byte boundaries and the first one is empty.  Every size is checked
// against the file's before an entry is handed out.
#include "gui/dlg_core.h"

#include <string.h>

static const uint32_t MAX_DATA_SIZE = 100000, MAX_HEADER_SIZE = 10000;

static uint32_t get32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

// One id of the entry header at *pos (below end); false when it runs past.
static bool read_id(const uint8_t *data, size_t *pos, size_t end, ResourceId *id, char *text,
                    size_t room)
{
    if (end - *pos < 2)
        return false;
    unsigned first = data[*pos] | data[*pos + 1] << 8;
    *pos += 2;
    if (first == 0xFFFF) {
        if (end - *pos < 2)
            return false;
        id->ordinal = data[*pos] | data[*pos + 1] << 8;
        id->name = nullptr;
        *pos += 2;
        return true;
    }
    size_t n = 0;
    for (unsigned w = first; w;) {
        if (n + 1 < room)
            text[n++] = (char)(w & 0xFF);
        if (end - *pos < 2)
            return false;
        w = data[*pos] | data[*pos + 1] << 8;
        *pos += 2;
    }
    text[n] = 0;
    id->ordinal = 0;
    id->name = text;
    return true;
}

static ResStatus read_entry(const uint8_t *data, size_t size, size_t start, ResEntry *entry,
                            char *type_text, size_t *next)
{
    uint32_t data_size = get32(data + start), header_size = get32(data + start + 4);
    if (data_size > MAX_DATA_SIZE || header_size > MAX_HEADER_SIZE || header_size < 8 ||
        header_size > size - start || data_size > size - start - header_size)
        return RES_CORRUPTED;
    size_t end = start + header_size, pos = start + 8;
    if (!read_id(data, &pos, end, &entry->type, type_text, 100) ||
        !read_id(data, &pos, end, &entry->name, entry->name_text, sizeof entry->name_text))
        return RES_CORRUPTED;
    pos = (pos + 3) & ~(size_t)3;
    if (pos > end || end - pos < 16)
        return RES_CORRUPTED;
    entry->data_offset = end;
    entry->data_size = data_size;
    *next = (end + data_size + 3) & ~(size_t)3;
    return RES_FOUND;
}

ResStatus res_walk(const uint8_t *data, size_t size, ResVisit visit, void *context)
{
    char type_text[100];
    size_t start = 0;
    for (bool first = true; start <= size && size - start >= 8; first = false) {
        if (first && get32(data + start) != 0)
            return RES_NOT_32BIT;
        ResEntry entry;
        size_t next;
        ResStatus status = read_entry(data, size, start, &entry, type_text, &next);
        if (status != RES_FOUND)
            return status;
        if (!visit(context, entry))
            return RES_FOUND;
        start = next;
    }
    return RES_NOT_FOUND;
}

struct FindWanted {
    unsigned type;
    const ResourceId *name;
    ResEntry *found;
    bool hit;
};

static bool find_visit(void *context, const ResEntry &entry)
{
    FindWanted *w = (FindWanted *)context;
    if (entry.type.name || entry.type.ordinal != w->type)
        return true;
    bool any = !w->name->name && w->name->ordinal == RESOURCE_ANY_NAME;
    if (!any && resource_id_differs(entry.name, *w->name))
        return true;
    *w->found = entry;
    if (entry.name.name)
        w->found->name.name = w->found->name_text;
    w->hit = true;
    return false;
}

ResStatus res_find_entry(const uint8_t *data, size_t size, unsigned type, const ResourceId &name,
                         ResEntry *found)
{
    FindWanted w = {type, &name, found, false};
    ResStatus status = res_walk(data, size, find_visit, &w);
    if (status == RES_FOUND && !w.hit)
        return RES_NOT_FOUND;
    return status;
}

void res_report(ResStatus status, const char *path, const DlgSink *sink)
{
    if (status == RES_NOT_32BIT)
        dlg_message(sink, "file \"%s\": resource file is not a 32-bit resource file", path);
    else if (status == RES_CORRUPTED)
        dlg_message(sink, "file \"%s\": Unknown format or corrupted resource file", path);
}
