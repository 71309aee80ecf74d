// The console toolbar's shared records: the button slots, the process-wide
// toolbar state and the calls between the toolbar's modules.  Every slot
// and the bitmap list are touched on the toolbar thread only: the tb
// built-in hands its work to that thread (toolbar_call), so nothing here
// needs a lock.
#ifndef SHELL_GUI_TOOLBAR_H
#define SHELL_GUI_TOOLBAR_H

#include "gui.h"
#include <windows.h>
#include <commctrl.h>

enum { TOOLBAR_SLOTS = 20 };
enum { TOOLBAR_TEXT_MAX = 1024 };        // a command or tooltip read from the registry
enum { TOOLBAR_TOOLTIP_MAX = 80 };       // the tooltip control's own buffer
enum { TOOLBAR_STANDARD_IMAGES = 27 };   // 15 standard and 12 view images of common controls

enum ToolbarButtonType { BUTTON_NORMAL = 0, BUTTON_SHELL_BUILTIN = 1, BUTTON_WINEXEC = 2 };
enum : BYTE { STYLE_BUTTON = TBSTYLE_BUTTON, STYLE_CHECK = TBSTYLE_CHECK,
              STYLE_GROUP = TBSTYLE_CHECKGROUP, STYLE_SEPARATOR = TBSTYLE_SEP };

struct ToolbarButton {
    TBBUTTON button;
    char *tooltip;
    char *command;
    char *command_up;
    int32_t type;
    int32_t in_use;
};

extern ToolbarButton toolbar_slots[TOOLBAR_SLOTS];

// The common-controls entry points the toolbar takes by name.
typedef HIMAGELIST(WINAPI *ImageListLoadImageFn)(HINSTANCE, LPCSTR, int, int, COLORREF, UINT, UINT);
typedef int(WINAPI *ImageListAddMaskedFn)(HIMAGELIST, HBITMAP, COLORREF);
typedef BOOL(WINAPI *ImageListDrawFn)(HIMAGELIST, int, HDC, int, int, UINT);
typedef int(WINAPI *ImageListGetImageCountFn)(HIMAGELIST);
typedef BOOL(WINAPI *ImageListDestroyFn)(HIMAGELIST);

struct ToolbarState {
    HANDLE ready_event;          // toolbar_ready_event
    DWORD owner_process;         // the process whose thread owns the toolbar
    HWND toolbar;
    HWND master;                 // the hidden notification window "Master"
    HWND console;
    HWND console_toolbar;
    HMODULE common_controls;
    ImageListLoadImageFn image_list_load_image;
    ImageListAddMaskedFn image_list_add_masked;
    ImageListDrawFn image_list_draw;
    ImageListGetImageCountFn image_list_get_image_count;
    ImageListDestroyFn image_list_destroy;
    HIMAGELIST images;
    int large;                   // toolbar_large
    char *bitmap_list;           // toolbar_bitmap_list: path pairs, each NUL-ended
    size_t bitmap_list_length;   // without the list's closing empty string
    int noted_count;
    int suppress_reset;
    // The help file under ROOTDIR, mapped on the main thread: the runtime's
    // mapping buffer is one for the process and not the toolbar thread's.
    char *help_file;
};
extern ToolbarState toolbar_state;

// Work the tb built-in hands to the toolbar thread.
struct ToolbarRequest {
    int (*operation)(ToolbarRequest *request);
    int count;                   // operands after the sub-command word
    char **operands;
    long number;                 // a result for the main thread to assign
    int status;
};
// Runs the request on the toolbar thread and waits for it; -1 when the
// thread has gone.
int toolbar_call(ToolbarRequest *request);

// 0 when tb may act on the toolbar here (after waiting for it), else 1
// after the message.
int toolbar_access(void);
// The toolbar thread's side of toolbar_call: true for its message.
bool toolbar_call_message(UINT message, LPARAM lp, LRESULT *result);

// How the shell finds the window its toolbar sits in (toolbar_console.cpp).
struct ToolbarConsoleSeam {
    HWND (*console_window)(void);
};
extern ToolbarConsoleSeam toolbar_console_seam;

// Slots (toolbar_slots.cpp).
void toolbar_clear_slots(void);
void toolbar_free_texts(ToolbarButton *slot);
void toolbar_free_all(void);
// Replaces *field with a copy of text (null for none); false when out of memory.
bool toolbar_set_text(char **field, const char *text);
// The slot of the button at that position, or null (a separator, no button).
ToolbarButton *toolbar_slot_at(int position);
int toolbar_button_count(void);
bool toolbar_insert(int position, const TBBUTTON *button);
bool toolbar_insert_separator(int position);

// The registry (toolbar_registry.cpp), under HKEY_CURRENT_USER.
extern const char TOOLBAR_KEY[];
void toolbar_save_buttons(void);
void toolbar_load_buttons(int reset);
int display_dpi(void);

// Images (toolbar_bitmaps.cpp).
int toolbar_add_bitmap_file(const char *path);
void toolbar_load_bitmaps(void);
bool toolbar_remember_bitmaps(const char *small_path, const char *large_path);
void toolbar_save_bitmaps(void);
void toolbar_forget_bitmaps(void);
void toolbar_list_bitmaps(void (*each)(const char *small, const char *large));
// A device-independent bitmap from a .bmp file, or null; *width its width.
HBITMAP bmp_file_load(const char *path, int *width);

// The window procedure of "Master" (toolbar_master.cpp) and the button
// runners (toolbar_special.cpp).
LRESULT CALLBACK toolbar_master_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
void toolbar_special_builtin(ToolbarButton *slot);
// Focus back to the console window.
void toolbar_focus_console(void);

// The dialogs (customize_dialog.cpp, add_bitmaps_dialog.cpp).
bool customize_button_dialog(HWND owner, ToolbarButton *slot);
bool add_bitmaps_dialog(HWND owner);

#endif
