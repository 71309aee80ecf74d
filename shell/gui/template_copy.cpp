// A copy of a template whose class field names the dialog's own window
// class.  The copy keeps the source's layout and starts every item on a
// 4-byte boundary of its own (the destination is 4-byte aligned).
#include "gui/dlg_core.h"

#include <string.h>

struct CopyWriter {
    uint8_t *out;
    size_t room, pos;
    bool full;
};

static void put_bytes(CopyWriter *w, const uint8_t *from, size_t n)
{
    if (w->room - w->pos < n) {
        w->full = true;
        return;
    }
    memcpy(w->out + w->pos, from, n);
    w->pos += n;
}

static void put_word(CopyWriter *w, unsigned value)
{
    uint8_t b[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    put_bytes(w, b, 2);
}

static void put_align(CopyWriter *w)
{
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    put_bytes(w, zeros, (4 - (w->pos & 3)) & 3);
}

// Copies the source bytes the cursor passes while skipping one field.
static void copy_field(CopyWriter *w, TemplateCursor *c)
{
    size_t from = c->pos;
    template_read_field(c, nullptr);
    put_bytes(w, c->span.base + from, c->pos - from);
}

static void copy_through(CopyWriter *w, const TemplateSpan &t, size_t from, size_t to)
{
    put_bytes(w, t.base + from, to - from);
}

long template_copy_with_class(uint8_t *dest, size_t room, const TemplateSpan &t,
                              const char *class_name)
{
    if (template_measure(t) < 0)
        return -1;
    CopyWriter w = {dest, room, 0, false};
    TemplateCursor c;
    template_cursor_start(&c, t, 0);
    copy_through(&w, t, 0, template_fields_start(t));
    c.pos = template_fields_start(t);
    copy_field(&w, &c);
    template_read_field(&c, nullptr);
    for (const char *p = class_name; *p; p++)
        put_word(&w, (uint8_t)*p);
    put_word(&w, 0);
    copy_field(&w, &c);
    if (template_style(t) & DS_SETFONT_STYLE) {
        size_t from = c.pos;
        int points;
        template_read_font(&c, &points);
        copy_through(&w, t, from, c.pos);
    }
    TemplateCursor items;
    unsigned count = template_first_item(t, &items);
    for (unsigned i = 0; i < count; i++) {
        put_align(&w);
        size_t from = items.pos;
        template_next_item(t, &items, nullptr, nullptr);
        copy_through(&w, t, from, items.item_end);
    }
    return w.full ? -1 : (long)w.pos;
}
