// Parsing permset's access lists (see access_list.h).
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include "access_list.h"

namespace {

struct RightName {
    const char *name;
    unsigned long mask;
};

const RightName right_names[] = {
    { "r", 0x1 },        { "w", 0x2 },       { "x", 0x20 },      { "a", 0x4 },
    { "dc", 0x40 },      { "re", 0x8 },      { "we", 0x10 },     { "ra", 0x80 },
    { "wa", 0x100 },     { "d", 0x10000 },   { "rc", 0x20000 },  { "wd", 0x40000 },
    { "wo", 0x80000 },   { "o", 0x80000 },   { "s", 0x100000 },  { "f", 0x1F01FF },
};

const RightName inheritance_names[] = {
    { "cia", 0x2 },  { "ioa", 0x8 },  { "oia", 0x1 },  { "npia", 0x4 },
    { "scoi", 0x2 }, { "sooi", 0x1 }, { "faaf", 0x80 }, { "saaf", 0x40 },
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

template <size_t N> bool lookup(const RightName (&table)[N], const char *name, unsigned long *mask)
{
    for (const RightName &r : table)
        if (strcasecmp(r.name, name) == 0) {
            *mask = r.mask;
            return true;
        }
    return false;
}

AccessParse parse_names(char *text, bool inheritance, unsigned long *value, const char **bad)
{
    *value = 0;
    char *p = text;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (!*p)
            return ACCESS_OK;
        char *name = p;
        while (*p && !is_blank(*p))
            p++;
        char ended = *p;
        *p = 0;
        unsigned long mask;
        bool found = inheritance ? lookup(inheritance_names, name, &mask) : lookup(right_names, name, &mask);
        if (!found) {
            *bad = name;
            return ACCESS_UNKNOWN_NAME;
        }
        *value |= mask;
        if (!ended)
            return ACCESS_OK;
        p++;
    }
}

}   // namespace

AccessParse parse_access_value(char *text, bool inheritance, unsigned long *value, const char **bad)
{
    if (*text >= '0' && *text <= '9') {
        char *end;
        *value = strtoul(text, &end, 0);
        if (*end) {
            *bad = text;
            return ACCESS_BAD_NUMBER;
        }
        return ACCESS_OK;
    }
    return parse_names(text, inheritance, value, bad);
}

AccessParse parse_access_item(char *item, AccessItem *out, const char **bad)
{
    out->trustee = item;
    out->rights = out->inheritance = 0;
    char *rights = strchr(item, ':');
    if (!rights) {
        *bad = item;
        return ACCESS_MISSING_RIGHTS;
    }
    *rights++ = 0;
    char *inheritance = strchr(rights, ':');
    if (inheritance)
        *inheritance++ = 0;
    AccessParse r = parse_access_value(rights, false, &out->rights, bad);
    if (r == ACCESS_OK && inheritance)
        r = parse_access_value(inheritance, true, &out->inheritance, bad);
    return r;
}

int access_list_each(char *list, int (*each)(char *item, void *context), void *context)
{
    char *p = list;
    while (p) {
        char *comma = strchr(p, ',');
        if (comma)
            *comma = 0;
        if (*p) {
            int r = each(p, context);
            if (r)
                return r;
        }
        p = comma ? comma + 1 : nullptr;
    }
    return 0;
}
