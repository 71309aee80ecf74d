// The command name table: aliases, functions, built-ins and tracked
// aliases of one name live side by side; a lookup picks by kind mask, the
// lowest kind winning.  Never rehashed: 64 buckets suit a shell's names.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

static NameEntry *buckets[NAME_TABLE_BUCKETS];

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
    for (NameEntry *e = buckets[h & (NAME_TABLE_BUCKETS - 1)]; e; e = e->next)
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
    NameEntry **head = &buckets[e->hash & (NAME_TABLE_BUCKETS - 1)];
    e->next = *head;
    *head = e;
    return e;
}

void name_delete(NameEntry *entry)
{
    for (NameEntry **p = &buckets[entry->hash & (NAME_TABLE_BUCKETS - 1)]; *p; p = &(*p)->next) {
        if (*p != entry)
            continue;
        *p = entry->next;
        if (entry->kind & NAME_FUNCTION) {
            if (!(entry->flags & NAMEF_UNDEFINED))
                function_body_release((FunctionBody *)entry->value);
        } else if (entry->kind & (NAME_ALIAS | NAME_TRACKED))
            free(entry->value);
        free(entry->name);
        free(entry);
        return;
    }
}

void name_walk(int kind, int flags, void (*function)(NameEntry *entry))
{
    for (NameEntry *head : buckets)
        for (NameEntry *e = head, *next; e; e = next) {
            next = e->next;
            if (e->kind == kind && (e->flags & flags) == flags)
                function(e);
        }
}

static void delete_unexported(NameEntry *e)
{
    if (!(e->flags & NAMEF_EXPORTED))
        name_delete(e);
}

void drop_unexported_names(void)
{
    discarding_functions = 1;
    name_walk(NAME_ALIAS, 0, delete_unexported);
    name_walk(NAME_FUNCTION, 0, delete_unexported);
    discarding_functions = 0;
}

void functions_delete_all(void)
{
    discarding_functions = 1;
    name_walk(NAME_FUNCTION, 0, name_delete);
    discarding_functions = 0;
}
