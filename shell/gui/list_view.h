// The report-style list views of the shell's dialogs: the messages that
// gvar's pages and dlg's list-view commands both send (list_view.cpp).
#ifndef SHELL_GUI_LIST_VIEW_H
#define SHELL_GUI_LIST_VIEW_H

#include "gui/gui.h"

int list_view_row_count(GuiWindow view);
// The first selected row, or -1.
int list_view_selected_row(GuiWindow view);
// A left-aligned column at place `at`, showing sub-item sub_item.
void list_view_insert_column(GuiWindow view, int at, int sub_item, const char *title, int width);
// Sets the text of a row's cell (column 0 is the item's own); false when
// the view refused it.
bool list_view_set_text(GuiWindow view, int row, int column, const char *text);

#endif
