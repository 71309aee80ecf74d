// Test helper: the window that the driver's own test drives.  It shows
// dialog 100 and reports on standard output what reached it: "pressed" for
// its Press button (which also sets the static 103 to "pressed"), "page N"
// when a sheet page becomes active, "help ID" for context help, "size W H"
// at the end and "ok TEXT" or "cancel" with the edit control's text.
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <commctrl.h>

enum { ID_EDIT = 101, ID_PRESS = 102, ID_STATE = 103, ID_VIEW = 104, ID_LIST = 105, ID_SHEET = 106 };

static void report(const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void fill_view(HWND view)
{
    static const char *const cells[3][2] = {{"alpha", "1"}, {"beta", "22"}, {"gamma", "333"}};
    LVCOLUMNA column;
    memset(&column, 0, sizeof column);
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 80;
    column.pszText = (char *)"Name";
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
    column.pszText = (char *)"Value";
    SendMessageA(view, LVM_INSERTCOLUMNA, 1, (LPARAM)&column);
    for (int row = 0; row < 3; row++) {
        LVITEMA item;
        memset(&item, 0, sizeof item);
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = (char *)cells[row][0];
        SendMessageA(view, LVM_INSERTITEMA, 0, (LPARAM)&item);
        item.iSubItem = 1;
        item.pszText = (char *)cells[row][1];
        SendMessageA(view, LVM_SETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
    }
}

static void fill_list(HWND list)
{
    // A row longer than any fixed buffer a reader might guess.
    static char long_row[700];
    memset(long_row, 'x', sizeof long_row - 1);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "one");
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "two words");
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)long_row);
}

static INT_PTR CALLBACK page_procedure(HWND page, UINT message, WPARAM, LPARAM lp)
{
    if (message == WM_NOTIFY && ((NMHDR *)lp)->code == (UINT)PSN_SETACTIVE) {
        char line[32];
        snprintf(line, sizeof line, "page %d", GetDlgCtrlID(GetWindow(page, GW_CHILD)) - 211);
        report(line);
    }
    return FALSE;
}

static void run_sheet(HWND owner)
{
    PROPSHEETPAGEA pages[2];
    memset(pages, 0, sizeof pages);
    for (int i = 0; i < 2; i++) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = GetModuleHandleA(nullptr);
        pages[i].pszTemplate = MAKEINTRESOURCEA(201 + i);
        pages[i].pfnDlgProc = page_procedure;
    }
    PROPSHEETHEADERA header;
    memset(&header, 0, sizeof header);
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.pszCaption = "guitarget sheet";
    header.nPages = 2;
    header.ppsp = pages;
    PropertySheetA(&header);
    report("sheet closed");
}

static void finish(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(dialog, &r);
    char line[600];
    snprintf(line, sizeof line, "size %ld %ld", (long)(r.right - r.left), (long)(r.bottom - r.top));
    report(line);
    char text[500];
    GetDlgItemTextA(dialog, ID_EDIT, text, sizeof text);
    if (id == IDOK)
        snprintf(line, sizeof line, "ok %s", text);
    else
        snprintf(line, sizeof line, "cancel %s", text);
    report(line);
    EndDialog(dialog, id);
}

static INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wp, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        fill_view(GetDlgItem(dialog, ID_VIEW));
        fill_list(GetDlgItem(dialog, ID_LIST));
        report("ready");
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case ID_PRESS:
            SetDlgItemTextA(dialog, ID_STATE, "pressed");
            report("pressed");
            return TRUE;
        case ID_SHEET:
            run_sheet(dialog);
            return TRUE;
        case ID_LIST:
            // The chosen row's number, so that a test sees the dialog heard of the choice.
            if (HIWORD(wp) == LBN_SELCHANGE) {
                char row[16];
                snprintf(row, sizeof row, "row %d", (int)SendDlgItemMessageA(dialog, ID_LIST, LB_GETCURSEL, 0, 0));
                SetDlgItemTextA(dialog, ID_STATE, row);
            }
            return TRUE;
        case IDOK:
        case IDCANCEL:
            finish(dialog, LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        finish(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

int main(int, char **)
{
    InitCommonControls();
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, dialog_procedure, 0) ==
           IDOK
               ? 0
               : 1;
}
