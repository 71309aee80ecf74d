// Stand-ins for the dlg sub-commands that act on layout and on control
// contents, until those land: each refuses with status 1.
#include "gui/dlg.h"

#define DLG_STAND_IN(name) \
    int name(int, char **, DialogHandle *) { return 1; }
DLG_STAND_IN(dlg_layout)
DLG_STAND_IN(dlg_getline)
DLG_STAND_IN(dlg_gettext)
DLG_STAND_IN(dlg_inserttext)
DLG_STAND_IN(dlg_addtext)
DLG_STAND_IN(dlg_replacerow)
DLG_STAND_IN(dlg_getcursel)
DLG_STAND_IN(dlg_setcursel)
DLG_STAND_IN(dlg_gethorizontalextent)
DLG_STAND_IN(dlg_sethorizontalextent)
DLG_STAND_IN(dlg_clear)
DLG_STAND_IN(dlg_delete)
DLG_STAND_IN(dlg_isbuttonchecked)
DLG_STAND_IN(dlg_checkbutton)
DLG_STAND_IN(dlg_readonly)
DLG_STAND_IN(dlg_columns)

void dialog_layout_request(DialogHandle *, LayoutRequest *request) { request->status = 1; }
void dialog_layout_resize(DialogHandle *) {}
void listview_sort_by_column(GuiWindow, int) {}
