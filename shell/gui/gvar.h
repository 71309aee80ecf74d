// The gvar sheets' shared pieces: the pages' procedures, the edit sheet,
// the guarded changes of the shell's state, and the list-view and control
// helpers of their dialogs.
#ifndef SHELL_GUI_GVAR_H
#define SHELL_GUI_GVAR_H

#include "gui.h"
#include "gui_calls.h"
#include "resource.h"
#include "list_view.h"
#include <commctrl.h>

// With the control helpers of gui.h.
void show_message(HWND owner, const char *text, const char *caption, UINT icon);
void set_read_only(HWND dialog, int id, bool read_only);

// List views of the pages: report columns, items whose texts other than
// the first come on demand (LVN_GETDISPINFO), each item's data a record of
// the shell's.
struct ListColumn {
    const char *title;
    int width;
};
void list_view_columns(HWND view, const ListColumn *columns, int count);
// Appends an item: its first text, its data and its state image (0 none).
void list_view_append(HWND view, const char *text, LPARAM data, int state_image);
// The selected item's data, or 0; *index gets its place (-1 without one).
LPARAM list_view_selected(HWND view, int *index);
LPARAM list_view_data(HWND view, int index);
// When the list gets the focus and no item has it, item 0 gets it.
void list_view_focus_first(HWND view);
// Fills a wanted text of LVN_GETDISPINFO with what text_of gives for the
// item's data and column.
void list_view_supply(HWND view, NMLVDISPINFOA *request, const char *(*text_of)(LPARAM, int));
// What the pages' lists answer alike: texts on demand (text_of), a
// heading's click sorting the rows by compare on that column (left in
// *sort_column for it), the focus to item 0.  False for other codes.
bool list_view_answer(NMHDR *header, const char *(*text_of)(LPARAM, int), PFNLVCOMPARE compare,
                      int *sort_column);

// Shell state changed under the guarded evaluation (the box not
// suppressed): 1 when an error ended the change or the store refused it.
int guarded_assign(Variable *variable, const char *text);
int guarded_arith(const char *text);

// The page procedures.
INT_PTR CALLBACK variables_page(HWND page, UINT message, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK positional_page(HWND page, UINT message, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK functions_page(HWND page, UINT message, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK aliases_page(HWND page, UINT message, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK edit_value_page(HWND page, UINT message, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK attributes_page(HWND page, UINT message, WPARAM wp, LPARAM lp);

// The edit sheet ("Add Environment Variable" for null, else "Modify
// Environment Variable") and the variable it works on: the one given, or
// the one the Edit Value page made for a new name.
void run_edit_sheet(HWND owner, Variable *variable);
extern Variable *edit_sheet_variable;

// The alias dialog (null for a new alias): true when OK stored it.
bool alias_dialog(HWND owner, NameEntry *entry);
// The View Function dialog (null: "Add Function").
void function_dialog(HWND owner, NameEntry *entry);

#endif
