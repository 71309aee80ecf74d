// Stand-in for the command name table until built-ins and functions
// exist: entries of any kind in 64 buckets, enough for alias lookup.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

enum { NAME_BUCKETS = 64 };
static NameEntry *buckets[NAME_BUCKETS];

uint16_t name_hash(const char *name)
{
    uint32_t h = 0;
    for (const unsigned char *p = (const unsigned char *)name; *p; p++)
        h = 17 * h + *p;
    return (uint16_t)h;
}

NameEntry *name_lookup(const char *name, int kind_mask)
{
    uint16_t h = name_hash(name);
    NameEntry *best = nullptr;
    for (NameEntry *e = buckets[h & (NAME_BUCKETS - 1)]; e; e = e->next)
        if ((e->kind & kind_mask) && e->hash == h && strcmp(e->name, name) == 0
            && (!best || e->kind < best->kind))
            best = e;
    return best;
}

NameEntry *name_insert(const char *name, int kind)
{
    NameEntry *e = (NameEntry *)check_alloc(calloc(1, sizeof *e));
    e->kind = (uint8_t)kind;
    e->hash = name_hash(name);
    e->name = save_string(name);
    NameEntry **head = &buckets[e->hash & (NAME_BUCKETS - 1)];
    e->next = *head;
    *head = e;
    return e;
}

void name_delete(NameEntry *entry)
{
    for (NameEntry **p = &buckets[entry->hash & (NAME_BUCKETS - 1)]; *p; p = &(*p)->next) {
        if (*p != entry)
            continue;
        *p = entry->next;
        if (entry->kind & NAME_FUNCTION)
            function_body_release((FunctionBody *)entry->value);
        else if (entry->kind & (NAME_ALIAS | NAME_TRACKED))
            free(entry->value);
        free(entry->name);
        free(entry);
        return;
    }
}

void functions_delete_all(void)
{
    discarding_functions = 1;
    for (NameEntry *&head : buckets) {
        NameEntry *e = head;
        while (e) {
            NameEntry *next = e->next;
            if (e->kind & NAME_FUNCTION)
                name_delete(e);
            e = next;
        }
    }
    discarding_functions = 0;
}
