// The records shared by the pure half of the shell's dlg built-in: dialog
// templates, resource ids, the readers of .res files and .ksh blocks, and
// the layout rule engine.  Nothing here includes windows.h; the few Win32
// layouts it needs are read byte by byte from little-endian memory.
#ifndef SHELL_GUI_DLG_CORE_H
#define SHELL_GUI_DLG_CORE_H

#include <stddef.h>
#include <stdint.h>

// Where the pure code's messages and printed text go.  The shell points
// message at shell_error and print at standard output; tests collect both.
struct DlgSink {
    void (*message)(void *context, const char *text);
    void (*print)(void *context, const char *text);
    void *context;
};
void dlg_message(const DlgSink *sink, const char *format, ...);
void dlg_print(const DlgSink *sink, const char *format, ...);

// ---- Resource ids -------------------------------------------------------
// An ordinal (name null) or a name.
struct ResourceId {
    unsigned ordinal;
    const char *name;
};
enum { RT_CURSOR_ID = 1, RT_BITMAP_ID = 2, RT_ICON_ID = 3, RT_DIALOG_ID = 5,
       RT_GROUP_ICON_ID = 14, RESOURCE_ANY_NAME = 0xFFFF };
// Digits only (or nothing): the ordinal modulo 65536; else the text as a name.
ResourceId resource_id_from_text(const char *text);
// Ordinals match by value, names by strcmp; an ordinal never matches a name.
bool resource_id_differs(const ResourceId &a, const ResourceId &b);
// How messages and dumps name the id a script wrote: an ordinal in decimal
// (formatted into buf), a name as it is.
const char *resource_id_label(const char *text, char *buf, size_t room);

// ---- Dialog templates ---------------------------------------------------
// A template and the number of bytes known to belong to it.  Every read
// stays inside the span.
struct TemplateSpan {
    const uint8_t *base;
    size_t size;
};
// The normalized item header: classic items are widened to this form.
struct DlgItemHeader {
    uint32_t help_id;
    uint32_t exstyle;
    uint32_t style;
    int16_t x, y, cx, cy;
    uint32_t id;
};
// A walk through a template: its offset, whether a read ran past the span,
// and the buffers that hold the last field's text and the last item title.
struct TemplateCursor {
    TemplateSpan span;
    size_t pos;
    size_t item_end;   // where the last item's creation data ended
    bool damaged;
    char field[512];
    char title[256];
};
// An item's title: an ordinal, or (ordinal -1) the text copied into the
// cursor's title buffer.
struct DlgItemTitle {
    int ordinal;
    const char *text;
};
enum { DS_SETFONT_STYLE = 0x40, WS_CHILD_STYLE = 0x40000000,
       CLASS_BUTTON = 0x80, CLASS_EDIT, CLASS_STATIC, CLASS_LISTBOX, CLASS_SCROLLBAR,
       CLASS_COMBOBOX };

bool template_is_extended(const TemplateSpan &t);
uint32_t template_style(const TemplateSpan &t);
uint32_t template_exstyle(const TemplateSpan &t);
unsigned template_item_count(const TemplateSpan &t);
size_t template_fields_start(const TemplateSpan &t);
void template_cursor_start(TemplateCursor *c, const TemplateSpan &t, size_t pos);
const char *template_read_field(TemplateCursor *c, int *ordinal);
// With DS_SETFONT, after the title: the point size and the typeface.
const char *template_read_font(TemplateCursor *c, int *points);
// Skips menu, class, title and font; the cursor then stands on the first item.
unsigned template_first_item(const TemplateSpan &t, TemplateCursor *c);
DlgItemHeader template_item_header(const TemplateSpan &t, size_t item);
// The item at the cursor; the cursor moves to the next item.  *data_size
// (when asked) gets the item's creation-data byte count.
DlgItemHeader template_next_item(const TemplateSpan &t, TemplateCursor *c, int *class_ordinal,
                                 DlgItemTitle *title, unsigned *data_size = nullptr);
void template_set_item_id(uint8_t *base, size_t size, size_t item, uint32_t id);
// The template's length when the walk stays inside the span, else -1.
long template_measure(const TemplateSpan &t);

// Tells whether a window class name is registered in the process.
typedef bool (*ClassRegistered)(void *context, const char *name);
long template_check(const char *id_text, const TemplateSpan &t, ClassRegistered registered,
                    void *registered_context, const DlgSink *sink);
// Writes a copy whose class field is class_name; returns its length, or
// -1 when it would not fit in room or the source is damaged.
long template_copy_with_class(uint8_t *dest, size_t room, const TemplateSpan &t,
                              const char *class_name);
int template_dump(const char *id_text, const TemplateSpan &t, const DlgSink *sink);

// ---- Pictures -----------------------------------------------------------
// The offset of a packed DIB's bits when header, colour table and bits
// fit in size, else -1.
long dib_bits_offset(const uint8_t *data, size_t size);
bool icon_directory_check(const uint8_t *data, size_t size);
bool icon_image_check(const uint8_t *data, size_t size);
// A static icon (kind 1) or bitmap (kind 0) control of a template.
struct DlgPicture {
    int kind;
    int x, y;        // dialog units
    uint32_t id;
    int name_ordinal;   // the image's ordinal, or -1 for a name
    char name[256];
};
// Fills pictures (at most room) and gives id-less ones the ids 65534, 65533
// and so on, written into the template; returns the count.
int template_assign_picture_ids(uint8_t *base, size_t size, DlgPicture *pictures, int room);

// ---- .res files ---------------------------------------------------------
struct ResEntry {
    ResourceId type, name;
    char name_text[100];
    size_t data_offset, data_size;
};
enum ResStatus { RES_FOUND, RES_NOT_FOUND, RES_NOT_32BIT, RES_CORRUPTED };
// Walks the entries of a .res image; visit returns false to stop there.
// Every entry is checked against the image's size before it is handed out.
typedef bool (*ResVisit)(void *context, const ResEntry &entry);
ResStatus res_walk(const uint8_t *data, size_t size, ResVisit visit, void *context);
ResStatus res_find_entry(const uint8_t *data, size_t size, unsigned type, const ResourceId &name,
                         ResEntry *found);
// The messages of a status for a file (nothing for found / not found).
void res_report(ResStatus status, const char *path, const DlgSink *sink);

// ---- Resources embedded in .ksh scripts ---------------------------------
enum KshStatus { KSH_FOUND, KSH_NOT_FOUND, KSH_FAILED };
// Finds the block of type and name (RESOURCE_ANY_NAME: any) in the script
// text and decodes it into a heap block (*out, *out_size).
KshStatus ksh_find_in_text(const char *text, size_t len, const char *path, const char *type,
                           const ResourceId &name, bool quiet, uint8_t **out, size_t *out_size,
                           const DlgSink *sink);
// The uuencoded text after "]" of one data line into out (room bytes
// left); returns the bytes delivered, or -1 when the line is bad.
int ksh_decode_line(const char *line, size_t len, uint8_t *out, size_t room);

// ---- Layout rules -------------------------------------------------------
enum { LAYOUT_STRETCH = 0, LAYOUT_MOVE = 1, LAYOUT_VCENTER = 2, LAYOUT_HCENTER = 3,
       LAYOUT_END = 4 };
enum { LP_LEFT = 0, LP_TOP, LP_RIGHT, LP_BOTTOM, LP_WIDTH, LP_HEIGHT, lpGROUP };
enum { IDC_PARENT = 0x10000, IDC_LASTCHILD = 0x10001 };
struct LayoutPart {
    int32_t kind;   // nSide, nMetric or nPart
    int32_t idcFirst;
    int32_t idcLast;
};
struct LayoutRule {
    int32_t action;
    LayoutPart ActOn;
    LayoutPart RelTo;
    int32_t offset;
    uint32_t done;
    int32_t pixel_offset;
};
struct LayoutChild {
    uint32_t id;
    int32_t value[6];   // left, top, right, bottom, width, height
    uint32_t unchanged;
    uint32_t known[6];
};
// Parses one rule operand; false (with the syntax message) when it is bad.
bool layout_parse_rule(const char *operand, LayoutRule *rule, const DlgSink *sink);
// The rules of the operands in a heap array ended by LAYOUT_END, or null
// after a message.
LayoutRule *layout_parse_rules(const char *const *operands, int count, const DlgSink *sink);

// What the engine asks of the dialog: the Win32 side fills this table.
struct LayoutWindowOps {
    void *context;
    bool (*is_window)(void *context);
    bool (*is_minimised)(void *context);
    // Dialog units to pixels (MapDialogRect of 0, 0, dx, dy).
    void (*map_units)(void *context, int dx, int dy, int *px, int *py);
    // The client rectangle, then the children in Z order into list[1...]
    // (at most room); returns the number of children.
    int (*child_count)(void *context);
    void (*client_rect)(void *context, int32_t rect[4]);
    int (*read_children)(void *context, LayoutChild *list, int room);
    bool (*begin_moves)(void *context, int count);
    bool (*move_child)(void *context, uint32_t id, int x, int y, int cx, int cy);
    void (*end_moves)(void *context, bool commit);
    // Invalidates and erases the dialog after a successful dlg layout.
    void (*redraw)(void *context);
};
// dlg layout's work on a dialog's stored rules: the old rules go (also
// when the new ones are wrong), the new ones are stored and applied.
// Status 0, 1 (a bad rule or a failed application; failed rules stay
// stored for the next resize), or 2 without operands (the caller prints
// the usage).  Runs on the dialog's own thread, which alone reads the
// stored rules on a resize.
int dlg_layout_rules(LayoutRule **stored, const char *const *operands, int count,
                     const LayoutWindowOps *ops, const DlgSink *sink);
int layout_apply(const LayoutWindowOps *ops, LayoutRule *rules, const DlgSink *sink);
int layout_run_rules(const LayoutWindowOps *ops, LayoutRule *rules, LayoutChild *list,
                     const DlgSink *sink);
void layout_solve(LayoutChild *entry);

#endif
