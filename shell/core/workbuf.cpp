// The work buffer: one growable text buffer for the shell's transient
// strings, with a stack of saved copies for code that interrupts its user.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

WorkBuffer work_buffer;
uint32_t workbuf_default_capacity = 2048;

char *save_string(const char *s)
{
    if (!s)
        return nullptr;
    size_t n = strlen(s) + 1;
    char *copy = (char *)check_alloc(malloc(n));
    memcpy(copy, s, n);
    return copy;
}

void workbuf_grow(uint32_t n)
{
    work_buffer.data = (char *)check_alloc(realloc_or_free(work_buffer.data, (size_t)n + 1));
    work_buffer.capacity = n;
    // A shrink keeps the terminating NUL inside the block.
    if (work_buffer.length > n)
        work_buffer.length = n;
    work_buffer.data[work_buffer.length] = 0;
}

static void ensure_room(uint32_t n)
{
    if (!work_buffer.data || n > work_buffer.capacity)
        workbuf_grow(n > work_buffer.capacity ? n : work_buffer.capacity);
}

char *workbuf_set(const char *s)
{
    size_t n = strlen(s);
    ensure_room((uint32_t)n);
    memmove(work_buffer.data, s, n + 1);
    work_buffer.length = (uint32_t)n;
    return work_buffer.data;
}

char *workbuf_append(const char *s)
{
    size_t n = strlen(s);
    ensure_room(work_buffer.length + (uint32_t)n);
    memmove(work_buffer.data + work_buffer.length, s, n + 1);
    work_buffer.length += (uint32_t)n;
    return work_buffer.data;
}

void workbuf_delete(uint32_t offset, uint32_t n)
{
    if (offset > work_buffer.length)
        return;
    if (n > work_buffer.length - offset)
        n = work_buffer.length - offset;
    char *at = work_buffer.data + offset;
    memmove(at, at + n, work_buffer.length - offset - n);
    work_buffer.length -= n;
    work_buffer.data[work_buffer.length] = 0;
}

void workbuf_insert(uint32_t offset, uint32_t n, const char *source)
{
    ensure_room(work_buffer.length + n);
    if (offset > work_buffer.length)
        offset = work_buffer.length;
    char *at = work_buffer.data + offset;
    memmove(at + n, at, work_buffer.length - offset);
    if (source)
        memcpy(at, source, n);
    work_buffer.length += n;
    work_buffer.data[work_buffer.length] = 0;
}

static char *find_text(const char *needle)
{
    if (!work_buffer.data)
        return nullptr;
    return strstr(work_buffer.data, needle);
}

bool workbuf_find(const char *needle, bool anchored)
{
    if (anchored)
        return work_buffer.data && strncmp(work_buffer.data, needle, strlen(needle)) == 0;
    return find_text(needle) != nullptr;
}

char *workbuf_replace(const char *old_text, const char *new_text)
{
    char *at = find_text(old_text);
    if (!at)
        return nullptr;
    uint32_t offset = (uint32_t)(at - work_buffer.data);
    workbuf_delete(offset, (uint32_t)strlen(old_text));
    workbuf_insert(offset, (uint32_t)strlen(new_text), new_text);
    return work_buffer.data;
}

void workbuf_reset(void)
{
    if (!work_buffer.data || work_buffer.capacity != workbuf_default_capacity)
        workbuf_grow(workbuf_default_capacity);
}

char *workbuf_save(void)
{
    ensure_room(0);
    work_buffer.data[work_buffer.length] = 0;
    WorkBufferSave *s = (WorkBufferSave *)check_alloc(malloc(sizeof *s));
    s->text = save_string(work_buffer.data);
    s->below = work_buffer.saved;
    work_buffer.saved = s;
    return s->text;
}

void workbuf_restore(void)
{
    WorkBufferSave *s = work_buffer.saved;
    if (!s)
        return;
    work_buffer.saved = s->below;
    workbuf_set(s->text);
    free(s->text);
    free(s);
}

unsigned workbuf_save_depth(void)
{
    unsigned n = 0;
    for (WorkBufferSave *s = work_buffer.saved; s; s = s->below)
        n++;
    return n;
}

void workbuf_restore_to(unsigned depth)
{
    while (workbuf_save_depth() > depth)
        workbuf_restore();
}
