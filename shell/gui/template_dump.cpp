// A template as resource-script text, for dlg list.
#include "gui/dlg_core.h"
#include "gui/template_styles.h"

#include <string.h>

static const uint32_t WS_VISIBLE = 0x10000000, WS_BORDER = 0x00800000,
                      WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;

// The separator before the next name: none on a STYLE line's first, ", "
// on an item line's first, " | " after any name.
enum Separator { SEP_NONE, SEP_COMMA, SEP_BAR };

static void print_separator(const DlgSink *sink, Separator *sep)
{
    dlg_print(sink, "%s", *sep == SEP_NONE ? "" : *sep == SEP_COMMA ? ", " : " | ");
    *sep = SEP_BAR;
}

// Prints the names whose bits differ from the default, NOT for a default
// flag that is missing; returns the bits no name took.
static uint32_t style_print(uint32_t value, uint32_t defaults, const StyleTable &table,
                            Separator *sep, bool leftover, const DlgSink *sink)
{
    for (int i = 0; i < table.count; i++) {
        uint32_t bits = table.names[i].bits;
        if (((value ^ defaults) & bits) == bits) {
            print_separator(sink, sep);
            dlg_print(sink, "%s%s", (value & bits) == bits ? "" : "NOT ", table.names[i].name);
        }
        if ((value & bits) == bits)
            value &= ~bits;
    }
    if (leftover && value) {
        print_separator(sink, sep);
        dlg_print(sink, "0x%XL", (unsigned)value);
    }
    return value;
}

static uint32_t keyword_defaults(int ordinal, uint32_t style)
{
    switch (ordinal) {
    case CLASS_BUTTON: {
        unsigned type = style & 0xF;
        if (type <= 3 || type == 5 || type == 6)
            return WS_VISIBLE | WS_TABSTOP;
        return WS_VISIBLE;
    }
    case CLASS_EDIT:
        return WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    case CLASS_STATIC:
        return (style & 0x1F) <= 2 ? WS_VISIBLE | WS_GROUP : WS_VISIBLE;
    case CLASS_LISTBOX:
        return WS_VISIBLE | WS_BORDER;
    default:
        return WS_VISIBLE;
    }
}

// The keyword statement of a predefined class, or null for CONTROL.
static const char *item_keyword(int ordinal, uint32_t style)
{
    if (ordinal < CLASS_BUTTON || ordinal > CLASS_COMBOBOX)
        return nullptr;
    if (ordinal == CLASS_BUTTON) {
        const char *name = button_type_names[style & 0xF];
        return strcmp(name, "CONTROL") ? name : nullptr;
    }
    if (ordinal == CLASS_STATIC)
        return (style & 0x1F) <= 3 ? static_type_names[style & 0x1F] : nullptr;
    return control_keywords[ordinal - CLASS_BUTTON];
}

static void dump_keyword_item(const char *keyword, int ordinal, const DlgItemHeader &h,
                              const char *title, const DlgSink *sink)
{
    uint32_t style = h.style & ~(uint32_t)WS_CHILD_STYLE;
    uint32_t defaults = keyword_defaults(ordinal, h.style);
    if (ordinal == CLASS_BUTTON)
        style &= ~0xFu;
    if (ordinal == CLASS_STATIC)
        style &= ~0x1Fu;
    dlg_print(sink, " %s", keyword);
    if (ordinal == CLASS_BUTTON || ordinal == CLASS_STATIC)
        dlg_print(sink, " \"%s\",", title);
    dlg_print(sink, " %d, %d, %d, %d, %d", (int)h.id, h.x, h.y, h.cx, h.cy);
    if (!style)
        return;
    Separator sep = SEP_COMMA;
    style = style_print(style, defaults, class_style_names[ordinal - CLASS_BUTTON], &sep, false,
                        sink);
    style_print(style, defaults, window_style_names, &sep, true, sink);
}

static void dump_control_item(int ordinal, const char *class_name, const DlgItemHeader &h,
                              const char *title, const DlgSink *sink)
{
    uint32_t style = h.style & ~(uint32_t)WS_CHILD_STYLE;
    dlg_print(sink, " CONTROL \"%s\", %d, ", title, (int)h.id);
    if (ordinal < 0)
        dlg_print(sink, "\"%s\"", class_name);
    else if (ordinal >= CLASS_BUTTON && ordinal <= CLASS_COMBOBOX)
        dlg_print(sink, "\"%s\"", control_keywords[ordinal - CLASS_BUTTON]);
    else
        dlg_print(sink, "%d", ordinal);
    Separator sep = SEP_COMMA;
    if (ordinal == CLASS_STATIC) {
        dlg_print(sink, ", SS_%s", static_type_names[style & 0x1F]);
        style &= ~0x1Fu;
        sep = SEP_BAR;
    }
    style_print(style, 0, window_style_names, &sep, true, sink);
    if (sep == SEP_COMMA)
        dlg_print(sink, ", 0");
    dlg_print(sink, ", %d, %d, %d, %d", h.x, h.y, h.cx, h.cy);
}

static void dump_items(const TemplateSpan &t, const DlgSink *sink)
{
    TemplateCursor c;
    unsigned count = template_first_item(t, &c);
    bool extended = template_is_extended(t);
    for (unsigned i = 0; i < count && !c.damaged; i++) {
        TemplateCursor fields;
        template_cursor_start(&fields, t, c.pos + (extended ? 24 : 18));
        char class_name[80];
        int ordinal = -1;
        strncpy(class_name, template_read_field(&fields, &ordinal), sizeof class_name - 1);
        class_name[sizeof class_name - 1] = 0;
        DlgItemTitle title;
        unsigned data_size = 0;
        DlgItemHeader h = template_next_item(t, &c, nullptr, &title, &data_size);
        const char *keyword = item_keyword(ordinal, h.style);
        if (keyword)
            dump_keyword_item(keyword, ordinal, h, title.text, sink);
        else
            dump_control_item(ordinal, class_name, h, title.text, sink);
        if (extended)
            dlg_print(sink, ", 0x%x, 0x%x", (unsigned)h.exstyle, (unsigned)h.help_id);
        dlg_print(sink, "\n");
        if (data_size)
            dlg_print(sink, "/* %d bytes of control data present - not dumped */\n",
                      (int)data_size);
    }
}

static int16_t header_coordinate(const TemplateSpan &t, int index)
{
    size_t at = (template_is_extended(t) ? 18 : 10) + 2 * index;
    return at + 2 <= t.size ? (int16_t)(t.base[at] | (t.base[at + 1] << 8)) : 0;
}

static void dump_field_line(TemplateCursor *c, const char *keyword, const DlgSink *sink)
{
    const char *text = template_read_field(c, nullptr);
    if (text[0])
        dlg_print(sink, "%s \"%s\"\n", keyword, text);
}

int template_dump(const char *id_text, const TemplateSpan &t, const DlgSink *sink)
{
    bool extended = template_is_extended(t);
    int x = header_coordinate(t, 0), y = header_coordinate(t, 1);
    int cx = header_coordinate(t, 2), cy = header_coordinate(t, 3);
    if (extended) {
        uint32_t help = t.size >= 8 ? t.base[4] | t.base[5] << 8 | t.base[6] << 16 |
                                          (uint32_t)t.base[7] << 24
                                    : 0;
        dlg_print(sink, "%s DIALOGEX %d, %d, %d, %d, %d\n", id_text, x, y, cx, cy, (int)help);
    } else {
        dlg_print(sink, "%s DIALOG %d, %d, %d, %d\n", id_text, x, y, cx, cy);
    }
    uint32_t style = template_style(t);
    if (style & ~(uint32_t)DS_SETFONT_STYLE) {
        dlg_print(sink, "STYLE ");
        Separator sep = SEP_NONE;
        uint32_t rest = style_print(style & ~(uint32_t)DS_SETFONT_STYLE, 0, dialog_style_names,
                                    &sep, false, sink);
        style_print(rest, 0, window_style_names, &sep, true, sink);
        dlg_print(sink, "\n");
    }
    if (template_exstyle(t)) {
        dlg_print(sink, "EXSTYLE ");
        Separator sep = SEP_NONE;
        style_print(template_exstyle(t), 0, exstyle_names, &sep, true, sink);
        dlg_print(sink, "\n");
    }
    TemplateCursor c;
    template_cursor_start(&c, t, template_fields_start(t));
    dump_field_line(&c, "MENU", sink);
    dump_field_line(&c, "CLASS", sink);
    dump_field_line(&c, "CAPTION", sink);
    if (style & DS_SETFONT_STYLE) {
        int points = 0;
        const char *face = template_read_font(&c, &points);
        dlg_print(sink, "FONT %d, \"%s\"\n", points, face);
    }
    dlg_print(sink, "BEGIN\n");
    dump_items(t, sink);
    dlg_print(sink, "END\n");
    return 0;
}
