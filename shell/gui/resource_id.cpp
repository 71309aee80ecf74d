// Resource ids as scripts write them.
#include "gui/dlg_core.h"

#include <stdio.h>
#include <string.h>

ResourceId resource_id_from_text(const char *text)
{
    ResourceId id = {0, nullptr};
    unsigned long value = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9') {
            id.name = text;
            return id;
        }
        value = value * 10 + (unsigned)(*p - '0');
    }
    id.ordinal = (unsigned)(value % 65536);
    return id;
}

bool resource_id_differs(const ResourceId &a, const ResourceId &b)
{
    if (!a.name && !b.name)
        return a.ordinal != b.ordinal;
    if (!a.name || !b.name)
        return true;
    return strcmp(a.name, b.name) != 0;
}

const char *resource_id_label(const char *text, char *buf, size_t room)
{
    ResourceId id = resource_id_from_text(text);
    if (id.name)
        return id.name;
    snprintf(buf, room, "%u", id.ordinal);
    return buf;
}
