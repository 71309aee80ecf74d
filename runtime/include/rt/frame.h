/* The frame of window-subsystem programs: an entry point that runs the
   ordinary start-up with an instance set-up before main and a clean-up at
   exit, per-window tables of message handlers, dialogs, accelerators,
   registered messages and the message loop.  Handles are spelled without
   windows.h: HWND is struct HWND__ *, the others void *. */
#ifndef RT_FRAME_H
#define RT_FRAME_H

#include <rt/cdefs.h>

struct HWND__;

/* Slots of a handler table: one per message below FRAME_SLOTS; registered
   messages take FRAME_REGISTERED_SLOT + their registration index, so they
   share slots 1152 to 1215 with the ordinary messages of those numbers. */
#define FRAME_SLOTS 1216
#define FRAME_REGISTERED_SLOT 1152
#define FRAME_REGISTERED_MAX 64
#define FRAME_CLASS_NAME "ZQVWindowClass"
#define FRAME_HANDLER_PROPERTY "WinHandler"

RT_BEGIN
typedef struct FrameInstance {
    void *module;           /* HINSTANCE of the executable */
    void *previous;         /* always NULL on Win32 */
    int show_command;       /* SW_SHOWMINNOACTIVE (7) or SW_SHOWDEFAULT (10) */
    char *program_name;     /* the module's base name without extension */
} FrameInstance;

/* What every handler gets; result is 0 on entry and is what the window
   procedure returns when a handler ran. */
typedef struct FrameCall {
    struct HWND__ *window;
    unsigned int wparam;
    long lparam;
    long result;
} FrameCall;

typedef void (*FrameHandler)(FrameCall *call);
typedef void (*FrameInit)(struct HWND__ *window);

/* The record behind frame_create_window; a creation parameter that points
   to a record whose first field is a FrameInit fills the new window's table. */
typedef struct FrameWindowRecord {
    const char *title;
    unsigned long style;
    int x, y, width, height;
    struct HWND__ *parent;
    void *menu;
    void *parameter;
} FrameWindowRecord;

extern FrameInstance frame_instance;
extern struct HWND__ *frame_main_window;
extern void *frame_ctl3d_library;
/* Non-zero: frame_exit runs the message loop before it cleans up. */
extern int frame_loop_at_exit;
/* Called by frame_init_instance to make the main window; NULL for none. */
extern struct HWND__ *(*frame_create_main_window_hook)(void);

void window_program_entry(void);
int frame_init_instance(void);
void frame_exit(int status);
unsigned short frame_register_class(int icon);
void frame_load_ctl3d(void);
struct HWND__ *frame_create_main_window(void);
struct HWND__ *frame_create_window(const FrameWindowRecord *record, int paint, int show);

int frame_install_handlers(struct HWND__ *window, FrameInit init);
void frame_remove_handlers(struct HWND__ *window);
FrameHandler frame_set_handler(struct HWND__ *window, int slot, FrameHandler handler);
int frame_call_handler(struct HWND__ *window, int slot, FrameCall *call);
/* The slot of a message, or -1 when it has none. */
int frame_message_slot(unsigned int message);
long __stdcall frame_window_proc(struct HWND__ *window, unsigned int message, unsigned int wparam, long lparam);
int __stdcall frame_dialog_proc(struct HWND__ *window, unsigned int message, unsigned int wparam, long lparam);

int frame_dialog(struct HWND__ *owner, const char *dialog_template, FrameInit init, long value);
struct HWND__ *frame_modeless_dialog(struct HWND__ *owner, const char *dialog_template, FrameInit init,
                                     long value);
void frame_destroy_dialog(struct HWND__ *dialog);
int frame_add_accelerators(struct HWND__ *window, void *table);
int frame_message_loop(void);
int frame_register_message(struct HWND__ *window, const char *name, FrameHandler handler);
int frame_post_message(int index, unsigned int wparam, long lparam);
unsigned int frame_message_number(int index);
int frame_message_index(unsigned int number);
/* How many live dialogs the message loop offers messages to. */
int frame_modeless_count(void);

/* The frame's lists: nodes hold private copies of fixed-size records. */
typedef int (*FrameCompare)(const void *copy, const void *key);
typedef struct FrameNode {
    struct FrameNode *prev, *next;
    /* the copy follows the node */
} FrameNode;
typedef struct FrameList {
    FrameNode *head, *tail, *cursor;
    unsigned size;          /* bytes of each copy */
    FrameCompare compare;
} FrameList;

FrameList *frame_list_create(unsigned size, FrameCompare compare);
void frame_list_free(FrameList *list);
int frame_list_append(FrameList *list, const void *record);
int frame_list_prepend(FrameList *list, const void *record);
int frame_list_remove(FrameList *list, const void *key);
void *frame_list_first(FrameList *list);
void *frame_list_next(FrameList *list);
RT_END

#endif
