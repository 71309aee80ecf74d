// The shell's graphical extensions: what their modules share.  No Windows
// headers here, so that the pure pieces (the error box's text) also build
// and test without the host; windows appear as opaque handles.
#ifndef SHELL_GUI_GUI_H
#define SHELL_GUI_GUI_H

#include "../shell.h"
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

struct HWND__;
typedef HWND__ *GuiWindow;

// The error box's text never outgrows this, terminating NUL included.
enum { ERROR_BOX_TEXT_MAX = 512 };

// The box's text: one line per named context from `context` down
// ("Command NAME, Line N"), an empty line, "Shell Error: " and the message,
// and with `with_error_text` "System Error: " and the system's text.  Cut
// to fit out (ERROR_BOX_TEXT_MAX bytes): the error lines always stay, a
// message too long for the box ends in "...", and a chain too deep ends
// in a line "...".  Returns the length.
size_t error_box_text(char *out, ExecContext *context, int with_error_text, int saved_errno,
                      const char *format, va_list args);

extern int gui_errors_allowed;
void set_gui_errors(int flag);

// The printer's message box (gui_error_hook): 0 when shown or dropped
// (gui_errors_allowed 0), GUI_BOX_DECLINED when the box is not wanted.
int gui_error_box(ExecContext *context, int with_error_text, int saved_errno, const char *format,
                  va_list args);
// Installs gui_error_box as the printer's hook.
void gui_install(void);

// What a window or dialog procedure (or a system callback) does when an
// allocation fails, instead of the shell's fatal unwind, which would cross
// the system's frames: the shell's own "no memory" message through the
// printer (the error box, or standard error), and the procedure goes on
// with the one action refused.  Not counted as an error of the command
// that opened the window: the window stays open, and a special built-in's
// counted error would end the script once it closes.
void report_no_memory(void);

// Runs operation(data) under a jump context, so that a shell error inside
// lands back here; with quiet, errors that would go to the message box are
// dropped meanwhile.  0 when it ran to its end, 1 when an error ended it.
// The jump lands on the caller's frame, so it crosses only the shell's own
// frames as long as operation shows no window of the system's whose
// procedures could unwind: those never do (see report_no_memory).
int guarded_evaluation(void (*operation)(void *), void *data, int quiet);

int console_window_hidden(void);
int window_station_visible(void);
void centre_window(GuiWindow window);
void set_3d_look(GuiWindow dialog);

// The controls of the sheets' pages and dialogs (dialog_controls.cpp).
// A page's answer to a notification, kept as the dialog's message result;
// returns TRUE, which a dialog procedure returns for a message it handled.
intptr_t page_answer(GuiWindow page, intptr_t answer);
// The control's whole text, however long (heap; the caller frees it);
// null when there is no memory for it.  (A failed allocation is no shell
// error here: its unwind would cross the dialog's system frames.)
char *dialog_item_text(GuiWindow dialog, int control);
// A list box's row (with combo, a combo box's) at its own length, which
// LB_GETTEXT and CB_GETLBTEXT write without a limit; heap, the caller
// frees it.  Null when the list has no such row (*missing set) or when
// there is no memory for it.
char *list_row_text(GuiWindow list, int row, bool combo, bool *missing);
bool is_checked(GuiWindow dialog, int control);
void set_checked(GuiWindow dialog, int control, bool checked);

// A page's context-help map: pairs of a control id and a help context
// number, ended by {0, 0} (the layout WinHelp's HELP_WM_HELP reads).
struct HelpMapEntry {
    uint32_t control;
    uint32_t context;
};
// Answers WM_HELP, whose lParam is help_info.
void context_help(const void *help_info, const HelpMapEntry *map);

typedef intptr_t(__stdcall *GuiDialogProcedure)(GuiWindow, unsigned, uintptr_t, intptr_t);

struct PropertyPageRow {
    const char *title;
    uint16_t template_id;
    GuiDialogProcedure procedure;
    void *page;     // the page record (PROPSHEETPAGE) built for this row, while the sheet runs
};

// 0 when the sheet ran (or did not start, after a message); 1 when the
// system has no property sheets.
int run_property_sheet(int count, PropertyPageRow *pages, intptr_t page_parameter, const char *caption,
                       GuiWindow owner);

// An entry point of common controls once run_property_sheet has bound
// them ("ImageList_Create", say), or null.
void *common_control_entry(const char *name);

void show_about(GuiWindow owner);

#endif
