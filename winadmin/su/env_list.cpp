// The environment being built for a login (see env_list.h).
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include "env_list.h"

namespace {

// The entry whose name is the first `n` characters of `name`, or -1.
int find(const EnvList *list, const char *name, size_t n)
{
    for (int i = 0; i < list->count; i++) {
        const char *e = list->entries[i];
        if (strncasecmp(e, name, n) == 0 && e[n] == '=')
            return i;
    }
    return -1;
}

struct Text {
    char *data;
    size_t length, size;
};

bool add(Text *t, const char *s, size_t n)
{
    if (t->length + n + 1 > t->size) {
        size_t size = (t->length + n + 1) * 2;
        char *d = (char *)realloc(t->data, size);
        if (!d)
            return false;
        t->data = d;
        t->size = size;
    }
    memcpy(t->data + t->length, s, n);
    t->length += n;
    t->data[t->length] = 0;
    return true;
}

}   // namespace

bool env_list_set(EnvList *list, const char *name, const char *value)
{
    size_t n = strlen(name), v = strlen(value);
    char *entry = (char *)malloc(n + v + 2);
    if (!entry)
        return false;
    memcpy(entry, name, n);
    entry[n] = '=';
    memcpy(entry + n + 1, value, v + 1);
    int at = find(list, name, n);
    if (at >= 0) {
        free(list->entries[at]);
        list->entries[at] = entry;
        return true;
    }
    if (list->count + 2 > list->capacity) {
        int capacity = list->capacity ? list->capacity * 2 : 32;
        char **e = (char **)realloc(list->entries, capacity * sizeof *e);
        if (!e) {
            free(entry);
            return false;
        }
        list->entries = e;
        list->capacity = capacity;
    }
    list->entries[list->count++] = entry;
    list->entries[list->count] = nullptr;
    return true;
}

const char *env_list_get(const EnvList *list, const char *name)
{
    size_t n = strlen(name);
    int at = find(list, name, n);
    return at >= 0 ? list->entries[at] + n + 1 : nullptr;
}

void env_list_free(EnvList *list)
{
    for (int i = 0; i < list->count; i++)
        free(list->entries[i]);
    free(list->entries);
    list->entries = nullptr;
    list->count = list->capacity = 0;
}

char *env_expand_alloc(const char *text, const EnvList *list)
{
    Text out = { nullptr, 0, 0 };
    bool ok = add(&out, "", 0);
    const char *p = text;
    while (ok && *p) {
        const char *open = strchr(p, '%');
        const char *close = open ? strchr(open + 1, '%') : nullptr;
        if (!close) {
            ok = add(&out, p, strlen(p));
            break;
        }
        ok = add(&out, p, open - p);
        size_t n = close - open - 1;
        int at = n ? find(list, open + 1, n) : -1;
        if (at >= 0) {
            const char *value = list->entries[at] + n + 1;
            ok = ok && add(&out, value, strlen(value));
        } else {
            // An unknown name, or "%%", stays as written.
            ok = ok && add(&out, open, n + 2);
        }
        p = close + 1;
    }
    if (!ok) {
        free(out.data);
        return nullptr;
    }
    return out.data;
}
