// The dlg built-in's shared records: the ten dialog handles, the
// dispatcher's state, and the handlers of its sub-commands.  Windows
// objects appear as opaque handles, so this header stays free of
// windows.h; the modules that talk to Win32 include it themselves.
#ifndef SHELL_GUI_DLG_H
#define SHELL_GUI_DLG_H

#include "gui/dlg_core.h"
#include "gui/gui.h"

enum { DIALOG_HANDLES = 10 };

// DialogHandle.flags
enum {
    DIALOG_BUSY = 0x01,          // thread suspended by dlg busy
    DIALOG_FROM_KSH = 0x02,
    DIALOG_FROM_RES = 0x04,
    DIALOG_FROM_MODULE = 0x08,
    DIALOG_OWNS_TEMPLATE = 0x10, // template is a heap block of the record's
    DIALOG_OWN_CURSOR = 0x20,    // the class cursor shows over the controls too
};

// Private messages to a dialog window, handled on the dialog's thread.
enum {
    DLG_MSG_END = 0x8000,        // dlg close: EndDialog
    DLG_MSG_ADDCONTROL = 0x8001, // lParam: AddControlRequest *
    DLG_MSG_LAYOUT = 0x8002,     // lParam: LayoutRequest *
    // dlg busy 1: the dialog thread waits on busy_release here, where it
    // holds no lock the shell needs (heap, event queue).
    DLG_MSG_BUSY = 0x8003,
};

// dlg addcontrol's request, answered through DLG_MSG_ADDCONTROL; the
// status (0 created, 1 failed) is also the message's result.
struct AddControlRequest {
    const char *text;
    const char *class_name;
    uint32_t style;
    uint32_t id;
    int32_t x, y, width, height;
    int status;
    uint32_t error;              // the system's error code when it failed
};

// One static icon or bitmap control of the shown template.
struct PictureRecord {
    void *image;       // HICON or HBITMAP
    uint16_t x, y;     // dialog units
    uint32_t kind;     // 1 icon, 0 bitmap
    uint32_t control;
};

struct DialogHandle {
    int32_t use_count;           // 0 free, 1 loaded
    void *module;                // data module the template came from, or null
    uintptr_t resource;          // ordinal (high half 0) or the record's copy of the id text
    void *thread;
    const uint8_t *dialog_template;
    uint32_t template_size;      // bytes known to belong to the template
    void *ready_event;           // auto-reset, only while dlg load waits
    void *events_pending;        // manual-reset: set while lines are queued
    uint32_t ready;
    GuiWindow window;
    int32_t buffer_capacity;
    int32_t buffer_used;         // bytes of queued lines, NULs included
    int32_t x, y;                // initial position in pixels; -1 centres
    GuiWindow previous_foreground;
    uint32_t owner_process;
    char *event_buffer;          // NUL-ended lines one after another
    int32_t parent;              // handle this one is modal to, or -1
    int32_t modal_child;         // handle modal to this one, or -1
    uint32_t flags;
    char class_name[20];         // "zqv_dlg_%02d", empty when none registered
    uint16_t class_atom;
    void *icon;
    int32_t picture_count;
    PictureRecord *pictures;
    LayoutRule *rules;           // read and replaced on the dialog thread only
    void *queue_lock;            // serialises the event queue between threads
    // dlg busy: each "busy 0" releases one count; the dialog thread takes
    // one at the safe point where it answers DLG_MSG_BUSY.
    void *busy_release;
};

extern DialogHandle dialog_table[DIALOG_HANDLES];
extern int32_t remembered_dialog;

// ---- The dispatcher ------------------------------------------------------
typedef int (*DlgHandler)(int count, char **operands, DialogHandle *dialog);

// DlgCommand.class_mask: bit n is dlg_control_classes[n].
enum {
    DLG_CLASS_BUTTON = 0x1, DLG_CLASS_EDIT = 0x2, DLG_CLASS_COMBOBOX = 0x4,
    DLG_CLASS_LISTBOX = 0x8, DLG_CLASS_STATIC = 0x10, DLG_CLASS_LISTVIEW = 0x20,
    DLG_TARGET_DIALOG = 0x8000, DLG_TARGET_ANY_CONTROL = 0x10000,
};
enum { CLASS_INDEX_BUTTON, CLASS_INDEX_EDIT, CLASS_INDEX_COMBOBOX, CLASS_INDEX_LISTBOX,
       CLASS_INDEX_STATIC, CLASS_INDEX_LISTVIEW };

struct DlgCommand {
    const char *name;
    DlgHandler handler;
    uint32_t class_mask;
    int32_t operand_count;       // -1 any number
    const char *usage;           // without the leading "dlg "
    const char *options;
    const char *required;        // letters that must be given, or null
};

// What the running sub-command's handlers read.
struct DlgState {
    uint8_t option_given[256];
    const char *option_value[256];
    int32_t index_value;         // -i, kept from earlier commands otherwise
    int32_t timeout_value;       // -t
    int32_t current_dialog;
    uint32_t current_control_id;
    GuiWindow current_control;
    int32_t current_class;       // CLASS_INDEX_*
    int32_t current_row;
};
extern DlgState dlg_state;
// The argument of an option the running sub-command was given, else null.
const char *dlg_option(int letter);

int dlg_builtin(int argc, char **argv);
// "Usage: dlg %s" with the running row's usage; returns 2.
int dlg_usage(void);
// Assign a result variable: 0, or 2 after "bad variable: %s".
int dlg_set_result(const char *name, const char *text);
int dlg_set_result_number(const char *name, long value);
// Appends one event line (at most 79 characters) to the record's queue.
void dialog_post_event(DialogHandle *dialog, const char *format, ...);
const char *resource_id_text(uintptr_t resource);
void dialog_place_window(GuiWindow window, int x, int y);
// True when the running shell is the process that loaded the dialog.
bool dialog_owned_here(const DialogHandle *dialog);
// A message whose parameter points into this process means nothing in
// another one: false after "dlg %s may not be run from a subshell or
// pipeline" (the keyword) when the dialog is not this process's.
bool dialog_pointer_allowed(const DialogHandle *dialog, const char *keyword);
// Loads the template (and with images its icon and pictures) into the
// record: 1, or 0 after a message.
int dialog_source_load(const char *path, const char *id_text, DialogHandle *dialog,
                       bool load_images);
// Releases what dialog_source_load put in a record: the module, the
// template copy, the pictures, the icon and the id text.
void dialog_source_release(DialogHandle *dialog);
// The record's number in dialog_table.
int dialog_number(const DialogHandle *dialog);
// The per-record lock of the event queue (buffer, capacity, used).
void dialog_queue_lock(DialogHandle *dialog);
void dialog_queue_unlock(DialogHandle *dialog);
// dlg load's first call adds the handler that queues "break".
void dialog_install_ctrl_handler(void);
// The dialog thread's entry (the record is its argument).
unsigned long __stdcall dialog_thread(void *record);
// Where the pure core's messages and printed text go in the shell.
extern const DlgSink dlg_shell_sink;

// ---- Handlers --------------------------------------------------------------
// Handles, threads and events.
int dlg_load(int count, char **operands, DialogHandle *dialog);
int dlg_close(int count, char **operands, DialogHandle *dialog);
int dlg_busy(int count, char **operands, DialogHandle *dialog);
int dlg_event(int count, char **operands, DialogHandle *dialog);
int dlg_debug(int count, char **operands, DialogHandle *dialog);
// Template sources.
int dlg_list(int count, char **operands, DialogHandle *dialog);
// Window commands.
int dlg_help(int count, char **operands, DialogHandle *dialog);
int dlg_font(int count, char **operands, DialogHandle *dialog);
int dlg_winhelp(int count, char **operands, DialogHandle *dialog);
int dlg_getpos(int count, char **operands, DialogHandle *dialog);
int dlg_setpos(int count, char **operands, DialogHandle *dialog);
int dlg_setfocus(int count, char **operands, DialogHandle *dialog);
int dlg_msg(int count, char **operands, DialogHandle *dialog);
int dlg_cursor(int count, char **operands, DialogHandle *dialog);
int dlg_settext(int count, char **operands, DialogHandle *dialog);
int dlg_setfont(int count, char **operands, DialogHandle *dialog);
int dlg_enabled(int count, char **operands, DialogHandle *dialog);
int dlg_addcontrol(int count, char **operands, DialogHandle *dialog);
// dlg font -d: deletes the font handle of the operand; false after a message.
bool dlg_font_delete(const char *operand);
// Layout.
int dlg_layout(int count, char **operands, DialogHandle *dialog);
// Content of buttons, edit controls, list boxes, combo boxes, list views.
int dlg_getline(int count, char **operands, DialogHandle *dialog);
int dlg_gettext(int count, char **operands, DialogHandle *dialog);
int dlg_inserttext(int count, char **operands, DialogHandle *dialog);
int dlg_addtext(int count, char **operands, DialogHandle *dialog);
int dlg_replacerow(int count, char **operands, DialogHandle *dialog);
int dlg_getcursel(int count, char **operands, DialogHandle *dialog);
int dlg_setcursel(int count, char **operands, DialogHandle *dialog);
int dlg_gethorizontalextent(int count, char **operands, DialogHandle *dialog);
int dlg_sethorizontalextent(int count, char **operands, DialogHandle *dialog);
int dlg_clear(int count, char **operands, DialogHandle *dialog);
int dlg_delete(int count, char **operands, DialogHandle *dialog);
int dlg_isbuttonchecked(int count, char **operands, DialogHandle *dialog);
int dlg_checkbutton(int count, char **operands, DialogHandle *dialog);
int dlg_readonly(int count, char **operands, DialogHandle *dialog);
int dlg_columns(int count, char **operands, DialogHandle *dialog);

// ---- Called by the dialog procedure on the dialog's thread ----------------
// dlg layout's request, answered through DLG_MSG_LAYOUT.
struct LayoutRequest {
    char *const *operands;
    int count;
    int status;
    // The engine's messages, NUL-ended one after another (heap), which the
    // shell thread prints as the command's own.
    char *messages;
    size_t messages_used;
};
void dialog_layout_request(DialogHandle *dialog, LayoutRequest *request);
// WM_SIZE: applies the stored rules, if any.
void dialog_layout_resize(DialogHandle *dialog);
// LVN_COLUMNCLICK: sorts the rows by the texts of one column.
void listview_sort_by_column(GuiWindow listview, int column);

#endif
