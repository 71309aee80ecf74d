// Walking the two dialog template layouts.  A template arrives as bytes
// with a known size; every read checks the size first, so a damaged
// template marks the cursor damaged instead of reading past its end.
#include "gui/dlg_core.h"

#include <stdio.h>
#include <string.h>

static const size_t CLASSIC_HEADER = 18, EXTENDED_HEADER = 26;
static const size_t CLASSIC_ITEM = 18, EXTENDED_ITEM = 24;

static unsigned read16(const TemplateSpan &t, size_t at)
{
    if (at + 2 > t.size)
        return 0;
    return t.base[at] | (t.base[at + 1] << 8);
}

static uint32_t read32(const TemplateSpan &t, size_t at)
{
    return read16(t, at) | ((uint32_t)read16(t, at + 2) << 16);
}

bool template_is_extended(const TemplateSpan &t)
{
    return t.size >= 4 && read32(t, 0) == 0xFFFF0001u;
}

uint32_t template_style(const TemplateSpan &t)
{
    return template_is_extended(t) ? read32(t, 12) : read32(t, 0);
}

uint32_t template_exstyle(const TemplateSpan &t)
{
    return template_is_extended(t) ? read32(t, 8) : read32(t, 4);
}

unsigned template_item_count(const TemplateSpan &t)
{
    return read16(t, template_is_extended(t) ? 16 : 8);
}

size_t template_fields_start(const TemplateSpan &t)
{
    return template_is_extended(t) ? EXTENDED_HEADER : CLASSIC_HEADER;
}

void template_cursor_start(TemplateCursor *c, const TemplateSpan &t, size_t pos)
{
    c->span = t;
    c->damaged = pos > t.size;
    c->pos = c->damaged ? t.size : pos;
    c->item_end = c->pos;
    c->field[0] = 0;
    c->title[0] = 0;
}

static unsigned cursor_word(TemplateCursor *c)
{
    if (c->pos + 2 > c->span.size) {
        c->damaged = true;
        c->pos = c->span.size;
        return 0;
    }
    unsigned w = read16(c->span, c->pos);
    c->pos += 2;
    return w;
}

static void cursor_skip(TemplateCursor *c, size_t n)
{
    if (c->span.size - c->pos < n) {
        c->damaged = true;
        c->pos = c->span.size;
    } else {
        c->pos += n;
    }
}

// Alignment counts from the template's start: templates are loaded at
// addresses that are multiples of 4.
static void cursor_align(TemplateCursor *c)
{
    size_t aligned = (c->pos + 3) & ~(size_t)3;
    if (aligned > c->span.size)
        aligned = c->span.size;
    c->pos = aligned;
}

// Texts longer than the buffer are cut there; the walk still passes the
// whole field.
const char *template_read_field(TemplateCursor *c, int *ordinal)
{
    unsigned first = cursor_word(c);
    if (first == 0xFFFF) {
        unsigned value = cursor_word(c);
        snprintf(c->field, sizeof c->field, "%u", value);
        if (ordinal)
            *ordinal = (int)value;
        return c->field;
    }
    size_t n = 0;
    for (unsigned w = first; w && !c->damaged; w = cursor_word(c))
        if (n + 1 < sizeof c->field)
            c->field[n++] = (char)(w & 0xFF);
    c->field[n] = 0;
    if (ordinal)
        *ordinal = -1;
    return c->field;
}

// The point size (signed), and for extended templates weight, italic and
// character set, which the dump does not show; then the typeface.
const char *template_read_font(TemplateCursor *c, int *points)
{
    *points = (int16_t)cursor_word(c);
    if (template_is_extended(c->span))
        cursor_skip(c, 4);
    return template_read_field(c, nullptr);
}

unsigned template_first_item(const TemplateSpan &t, TemplateCursor *c)
{
    template_cursor_start(c, t, template_fields_start(t));
    if (t.size < template_fields_start(t))
        c->damaged = true;
    template_read_field(c, nullptr);
    template_read_field(c, nullptr);
    template_read_field(c, nullptr);
    if (template_style(t) & DS_SETFONT_STYLE) {
        int points;
        template_read_font(c, &points);
    }
    cursor_align(c);
    return template_item_count(t);
}

DlgItemHeader template_item_header(const TemplateSpan &t, size_t item)
{
    DlgItemHeader h;
    if (template_is_extended(t)) {
        h.help_id = read32(t, item);
        h.exstyle = read32(t, item + 4);
        h.style = read32(t, item + 8);
        h.x = (int16_t)read16(t, item + 12);
        h.y = (int16_t)read16(t, item + 14);
        h.cx = (int16_t)read16(t, item + 16);
        h.cy = (int16_t)read16(t, item + 18);
        h.id = read32(t, item + 20);
    } else {
        h.help_id = 0;
        h.style = read32(t, item);
        h.exstyle = read32(t, item + 4);
        h.x = (int16_t)read16(t, item + 8);
        h.y = (int16_t)read16(t, item + 10);
        h.cx = (int16_t)read16(t, item + 12);
        h.cy = (int16_t)read16(t, item + 14);
        h.id = read16(t, item + 16);
    }
    return h;
}

DlgItemHeader template_next_item(const TemplateSpan &t, TemplateCursor *c, int *class_ordinal,
                                 DlgItemTitle *title, unsigned *data_size)
{
    size_t item = c->pos;
    DlgItemHeader h = template_item_header(t, item);
    cursor_skip(c, template_is_extended(t) ? EXTENDED_ITEM : CLASSIC_ITEM);
    int ordinal = -1;
    template_read_field(c, &ordinal);
    if (class_ordinal)
        *class_ordinal = ordinal;
    int title_ordinal = -1;
    const char *text = template_read_field(c, &title_ordinal);
    snprintf(c->title, sizeof c->title, "%s", text);
    if (title) {
        title->ordinal = title_ordinal;
        title->text = c->title;
    }
    unsigned extra = cursor_word(c);
    if (data_size)
        *data_size = extra;
    cursor_skip(c, extra);
    c->item_end = c->pos;
    cursor_align(c);
    return h;
}

void template_set_item_id(uint8_t *base, size_t size, size_t item, uint32_t id)
{
    TemplateSpan t = {base, size};
    bool extended = template_is_extended(t);
    size_t at = item + (extended ? 20 : 16);
    size_t width = extended ? 4 : 2;
    if (at > size || size - at < width)
        return;
    for (size_t i = 0; i < width; i++)
        base[at + i] = (uint8_t)(id >> (8 * i));
}

long template_measure(const TemplateSpan &t)
{
    TemplateCursor c;
    unsigned count = template_first_item(t, &c);
    size_t end = c.pos;
    for (unsigned i = 0; i < count && !c.damaged; i++) {
        template_next_item(t, &c, nullptr, nullptr);
        end = c.item_end;
    }
    if (c.damaged)
        return -1;
    return (long)end;
}
