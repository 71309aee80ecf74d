// The property-sheet runner: common controls are not linked but loaded
// when a sheet runs.  The sheet is given a parent by the host dialog
// (IDD_SHEET_HOST), which runs the sheet inside its WM_INITDIALOG and ends
// before it would be shown.
#include "gui.h"
#include "gui_calls.h"
#include "resource.h"
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include <rt/win32.h>

// PROPSHEETPAGEA and PROPSHEETHEADERA in their first layouts, which every
// version of common controls takes.
enum { PAGE_RECORD_SIZE = 40, HEADER_RECORD_SIZE = 40 };

typedef void(WINAPI *InitCommonControlsFn)(void);
typedef INT_PTR(WINAPI *PropertySheetFn)(LPCPROPSHEETHEADERA);

// The image-list entries serve the Variables page.
static DllEntry comctl32_entries[] = {
    {"InitCommonControls", nullptr}, {"PropertySheetA", nullptr},   {"ImageList_Create", nullptr},
    {"ImageList_AddMasked", nullptr}, {"ImageList_SetBkColor", nullptr}, {nullptr, nullptr},
};
enum { CC_INIT, CC_PROPERTY_SHEET };

static struct {
    int count;
    PropertyPageRow *pages;
    const char *caption;
} sheet_request;

void *common_control_entry(const char *name)
{
    for (DllEntry *e = comctl32_entries; e->name; e++)
        if (strcmp(e->name, name) == 0)
            return e->address;
    return nullptr;
}

static void fill_page(PROPSHEETPAGEA &p, const PropertyPageRow &row, LPARAM page_parameter)
{
    memset(&p, 0, sizeof p);
    p.dwSize = PAGE_RECORD_SIZE;
    p.dwFlags = PSP_USETITLE;
    p.hInstance = GetModuleHandleA(nullptr);
    p.pszTemplate = MAKEINTRESOURCEA(row.template_id);
    p.pszTitle = row.title;
    p.pfnDlgProc = (DLGPROC)row.procedure;
    p.lParam = page_parameter;
}

// The sheet steps through the page records by their size, so the records
// lie PAGE_RECORD_SIZE bytes apart: the first layout is the head of today's.
// A page may run a sheet of its own (gvar's edit sheet), which replaces
// sheet_request: this sheet works from its own copy.
static void run_sheet(HWND host, LPARAM page_parameter)
{
    int count = sheet_request.count;
    PropertyPageRow *pages = sheet_request.pages;
    char *records = (char *)calloc((size_t)count, PAGE_RECORD_SIZE);
    if (!records)
        return;
    for (int i = 0; i < count; i++) {
        PROPSHEETPAGEA page;
        fill_page(page, pages[i], page_parameter);
        memcpy(records + i * PAGE_RECORD_SIZE, &page, PAGE_RECORD_SIZE);
        pages[i].page = records + i * PAGE_RECORD_SIZE;
    }
    PROPSHEETHEADERA header;
    memset(&header, 0, sizeof header);
    header.dwSize = HEADER_RECORD_SIZE;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = host;
    header.pszCaption = sheet_request.caption;
    header.nPages = (UINT)count;
    header.ppsp = (LPCPROPSHEETPAGEA)records;
    ((PropertySheetFn)comctl32_entries[CC_PROPERTY_SHEET].address)(&header);
    for (int i = 0; i < count; i++)
        pages[i].page = nullptr;
    free(records);
}

static INT_PTR CALLBACK host_procedure(HWND host, UINT message, WPARAM, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG:
        set_3d_look(host);
        centre_window(host);
        run_sheet(host, lp);
        user32.EndDialog(host, 0);
        return TRUE;
    case WM_CLOSE:
        user32.EndDialog(host, 0);
        return TRUE;
    }
    return FALSE;
}

int run_property_sheet(int count, PropertyPageRow *pages, intptr_t page_parameter, const char *caption,
                       GuiWindow owner)
{
    sheet_request.count = count;
    sheet_request.pages = pages;
    sheet_request.caption = caption;
    if (!bind_user32() || !load_dll_entries("comctl32", comctl32_entries)) {
        shell_error(MSG_NO_PROPERTY_SHEETS);
        return 1;
    }
    ((InitCommonControlsFn)comctl32_entries[CC_INIT].address)();
    if (user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SHEET_HOST), owner,
                               host_procedure, (LPARAM)page_parameter) == -1)
        shell_error(MSG_DIALOG_FAILED);
    return 0;
}
