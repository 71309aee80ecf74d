// Test helper: drives the windows of other processes for the GUI tests.
//
//   guidrive [-t SECONDS] [-T TITLE] [-C CLASS] COMMAND [ARGUMENT ...]
//
// finds a visible top-level window by its title and/or class, waiting up
// to SECONDS (10) for it, and runs one command on it.  A control is named
// by its id (decimal, or 0x hexadecimal) anywhere below the window; id 0
// is the window itself.  Commands:
//
//   wait                  the window exists (prints its title)
//   gone                  the window has gone within the time
//   list                  every control below it: id, class and text
//   text ID               the control's text
//   settext ID TEXT       sets it
//   focus ID              moves a dialog's focus to the control
//   click ID              presses a button and waits until the press has
//                         been handled (or has opened a modal window)
//   checked ID            a button's check state: 0, 1, or 2 (indeterminate)
//   select ID TEXT        chooses the combo box row of exactly that text, as
//                         a user's choice does (the parent hears CBN_SELCHANGE);
//                         for a list view or list box see select ID ROW
//   style ID              the control's window style, in hexadecimal
//   page INDEX            selects a property-sheet page and waits until it
//                         is shown (or a box the old page puts up first)
//   onpage INDEX          waits until the sheet shows that page
//   keys TEXT             types TEXT into the window with the keyboard;
//                         {ENTER} {ESC} {TAB} {F1} {SPACE} name keys
//   close                 posts WM_CLOSE
//   resize WIDTH HEIGHT [COUNT]
//                         sets the window's outer size; with COUNT, COUNT
//                         times, growing by a pixel each time
//   rect ID               the control's screen rectangle: left top right bottom
//   rows ID               the rows of a list view, list box or combo box,
//                         columns separated by tabs
//   buttonstate ID        "enabled=N checked=N" of the control (a button's
//                         check state, 0 for others)
//   tbcount               the number of buttons of the first toolbar
//                         (ToolbarWindow32) below the window
//   tbrect                that toolbar's screen rectangle: left top right bottom
//   tbpress INDEX         presses that toolbar's button INDEX (from 0)
//                         with the mouse
//   state ID              "enabled" or "disabled", then "focused" when the
//                         control has its thread's keyboard focus
//   image ID              what a static control shows: icon, bitmap or none
//   activate              brings the window to the foreground
//   foreground            the title of the foreground window (no -T or -C)
//   shot FILE             the whole desktop as a 24-bit .bmp file
//   select ID ROW         selects a row (from 0) of a list view or list box,
//                         telling the dialog as a click would
//   colclick ID COLUMN    clicks a list view's column header with the mouse
//   boxes [-c COUNT] [-b BUTTON | -a BUTTON]
//                         reads, prints and presses OK (or BUTTON, an id:
//                         6 Yes, 7 No) on COUNT (1) message boxes as they
//                         come ("caption: ..." and "text: ...")
//   heading ID COLUMN     clicks a list view's column heading
//
// Texts are printed with line ends as \n.  Exit status 0 on success, 1 when
// the window or control was not found or the operation failed, 2 for a
// usage error.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>
#include <commctrl.h>

enum { MESSAGE_BOX_TEXT_ID = 0xFFFF };   // the static control that holds a box's text
// A window's thread gets this long to answer: long enough for a thread
// of a loaded machine that is still handling an earlier message (a
// preview that starts a process), since a send that times out leaves the
// message to be handled after the driver has read on.  Not
// SMTO_ABORTIFHUNG: a console program that has just put up a box has not
// yet read its queue, and the system would call it hung and answer for it.
enum { REPLY_TIMEOUT_MS = 30000 };

static const char *want_title;
static const char *want_class;
static DWORD deadline;

static bool time_left(void)
{
    return (long)(deadline - GetTickCount()) > 0;
}

static bool matches(HWND window)
{
    char text[512];
    if (!IsWindowVisible(window))
        return false;
    if (want_class && (!GetClassNameA(window, text, sizeof text) || strcmp(text, want_class) != 0))
        return false;
    if (want_title && (GetWindowTextA(window, text, sizeof text) < 0 || strcmp(text, want_title) != 0))
        return false;
    return true;
}

static HWND found;

static BOOL CALLBACK find_top(HWND window, LPARAM)
{
    if (!matches(window))
        return TRUE;
    found = window;
    return FALSE;
}

static HWND find_window(void)
{
    found = nullptr;
    EnumWindows(find_top, 0);
    return found;
}

static HWND wait_window(void)
{
    for (;;) {
        HWND w = find_window();
        if (w || !time_left())
            return w;
        Sleep(50);
    }
}

struct ControlSearch {
    int id;
    HWND hit;
};

static BOOL CALLBACK find_control(HWND child, LPARAM data)
{
    ControlSearch *s = (ControlSearch *)data;
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    // A property sheet keeps hidden pages: the visible one wins.
    if (!s->hit || IsWindowVisible(child))
        s->hit = child;
    return !IsWindowVisible(child);
}

static HWND control_of(HWND window, const char *id_text)
{
    int id = (int)strtol(id_text, nullptr, 0);
    if (id == 0)
        return window;
    for (;;) {
        ControlSearch s = {id, nullptr};
        EnumChildWindows(window, find_control, (LPARAM)&s);
        if (s.hit || !time_left())
            return s.hit;
        Sleep(50);
    }
}

static LRESULT send(HWND w, UINT message, WPARAM wp, LPARAM lp)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(w, message, wp, lp, SMTO_NORMAL, REPLY_TIMEOUT_MS, &result))
        return -1;
    return (LRESULT)result;
}

static void print_escaped(const char *text)
{
    for (const char *p = text; *p; p++) {
        if (*p == '\n')
            fputs("\\n", stdout);
        else if (*p == '\t')
            fputs("\\t", stdout);
        else if (*p != '\r')
            putchar(*p);
    }
}

// The whole text, however long: WM_GETTEXT crosses processes, where
// GetWindowText would give only the caption the system keeps.
static char *text_of(HWND w)
{
    LRESULT length = send(w, WM_GETTEXTLENGTH, 0, 0);
    if (length < 0)
        length = 0;
    char *text = (char *)calloc((size_t)length + 2, 1);
    if (text && length > 0)
        send(w, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    return text;
}

static void print_text_line(HWND w)
{
    char *text = text_of(w);
    print_escaped(text ? text : "");
    putchar('\n');
    free(text);
}

static BOOL CALLBACK list_one(HWND child, LPARAM)
{
    char cls[128];
    if (!GetClassNameA(child, cls, sizeof cls))
        cls[0] = 0;
    char *text = text_of(child);
    printf("%d\t%s\t", GetDlgCtrlID(child), cls);
    print_escaped(text ? text : "");
    putchar('\n');
    free(text);
    return TRUE;
}

// ---------------------------------------------------------------- another process

// A message whose record or answer is reached through a pointer can only
// carry it to a control of another process in memory placed there.
struct RemoteRoom {
    HANDLE process;
    char *at;
};

static bool remote_room(HWND window, size_t size, RemoteRoom *room)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    room->process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    room->at = room->process
                   ? (char *)VirtualAllocEx(room->process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)
                   : nullptr;
    if (room->at)
        return true;
    if (room->process)
        CloseHandle(room->process);
    return false;
}

static void remote_release(RemoteRoom *room)
{
    VirtualFreeEx(room->process, room->at, 0, MEM_RELEASE);
    CloseHandle(room->process);
}

// The rectangle that message (HDM_GETITEMRECT, TB_GETITEMRECT) writes for
// item index of a control in another process.
static bool remote_item_rect(HWND control, UINT message, int index, RECT *r)
{
    RemoteRoom room;
    if (!remote_room(control, sizeof *r, &room))
        return false;
    bool ok = send(control, message, (WPARAM)index, (LPARAM)room.at) > 0 &&
              ReadProcessMemory(room.process, room.at, r, sizeof *r, nullptr);
    remote_release(&room);
    return ok;
}

// ---------------------------------------------------------------- rows

// A list view's item texts live in its own process: the item record and
// the text buffer are placed there, and the text read back.
static int list_view_rows(HWND view)
{
    enum { TEXT_ROOM = 4096 };
    RemoteRoom room;
    if (!remote_room(view, sizeof(LVITEMA) + TEXT_ROOM, &room))
        return 1;
    HANDLE process = room.process;
    char *remote = room.at;
    HWND header = (HWND)send(view, LVM_GETHEADER, 0, 0);
    int columns = header ? (int)send(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    if (columns < 1)
        columns = 1;
    int rows = (int)send(view, LVM_GETITEMCOUNT, 0, 0);
    static char text[TEXT_ROOM];
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            LVITEMA item;
            memset(&item, 0, sizeof item);
            item.iSubItem = column;
            item.pszText = remote + sizeof item;
            item.cchTextMax = TEXT_ROOM;
            text[0] = 0;
            if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
                send(view, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)remote) >= 0)
                ReadProcessMemory(process, remote + sizeof item, text, sizeof text, nullptr);
            text[sizeof text - 1] = 0;
            if (column)
                putchar('\t');
            print_escaped(text);
        }
        putchar('\n');
    }
    remote_release(&room);
    return 0;
}

// List boxes and combo boxes: the system carries these texts across
// processes; each row is read at its own length.  The wide forms, since
// Wine hands a narrow reader of another process's list the wide text.
static int string_rows(HWND list, UINT count_message, UINT length_message, UINT text_message)
{
    int rows = (int)send(list, count_message, 0, 0);
    for (int row = 0; row < rows; row++) {
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(list, length_message, (WPARAM)row, 0, SMTO_NORMAL, REPLY_TIMEOUT_MS,
                                 &length) ||
            (LRESULT)length < 0)
            length = 0;
        wchar_t *wide = (wchar_t *)calloc(length + 2, sizeof(wchar_t));
        char *text = wide ? (char *)calloc(length * 4 + 2, 1) : nullptr;
        if (!text) {
            free(wide);
            return 1;
        }
        DWORD_PTR ignored;
        if (length > 0 &&
            SendMessageTimeoutW(list, text_message, (WPARAM)row, (LPARAM)wide, SMTO_NORMAL,
                                REPLY_TIMEOUT_MS, &ignored))
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, (int)(length * 4 + 1), nullptr, nullptr);
        print_escaped(text);
        putchar('\n');
        free(text);
        free(wide);
    }
    return rows < 0;
}

// A list view's item state is set from a record in its own process.
static int select_list_view_row(HWND view, int row)
{
    RemoteRoom room;
    if (!remote_room(view, sizeof(LVITEMA), &room))
        return 1;
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    bool ok = WriteProcessMemory(room.process, room.at, &item, sizeof item, nullptr) &&
              send(view, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)room.at) > 0;
    remote_release(&room);
    return ok ? 0 : 1;
}

static int select_combo_row(HWND combo, const char *text);

static bool answered;

static VOID CALLBACK on_answer(HWND, UINT, ULONG_PTR, LRESULT)
{
    answered = true;
}

// Sends without holding the driver on the answer: done when the window
// has handled the message, or has put up a modal window (which disables
// the dialog), or has gone.
static int send_and_wait(HWND target, UINT message, WPARAM wp, LPARAM lp, HWND dialog)
{
    answered = false;
    if (!SendMessageCallbackA(target, message, wp, lp, on_answer, 0))
        return 1;
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        if (answered || !IsWindow(target) || !IsWindowEnabled(dialog))
            return 0;
        if (!time_left())
            return 1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// One verb for every kind of list: a combo box's row is named by its text
// (or, when no row has that text, by number), a list view's or list box's
// by number.  LB_SETCURSEL tells no one: the dialog hears of it as of a
// click.
static int select_row(HWND control, const char *row_text)
{
    char cls[64];
    GetClassNameA(control, cls, sizeof cls);
    if (strcmp(cls, "ComboBox") == 0)
        return select_combo_row(control, row_text);
    int row = atoi(row_text);
    if (strcmp(cls, WC_LISTVIEWA) == 0)
        return select_list_view_row(control, row);
    if (send(control, LB_SETCURSEL, (WPARAM)row, 0) != row)
        return 1;
    HWND dialog = GetParent(control);
    return send_and_wait(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), LBN_SELCHANGE),
                         (LPARAM)control, dialog);
}

static void mouse_click(int x, int y)
{
    SetCursorPos(x, y);
    INPUT in[2];
    memset(in, 0, sizeof in);
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof in[0]);
}

// The middle of the column's header item, from the column widths.
static int click_column(HWND window, HWND view, int column)
{
    HWND header = (HWND)send(view, LVM_GETHEADER, 0, 0);
    RECT bar;
    if (!header || !GetWindowRect(header, &bar))
        return 1;
    int x = bar.left;
    for (int i = 0; i < column; i++)
        x += (int)send(view, LVM_GETCOLUMNWIDTH, (WPARAM)i, 0);
    x += (int)send(view, LVM_GETCOLUMNWIDTH, (WPARAM)column, 0) / 2;
    SetForegroundWindow(window);
    Sleep(100);
    mouse_click(x, (bar.top + bar.bottom) / 2);
    Sleep(200);
    return 0;
}

static int print_rows(HWND control)
{
    char cls[64];
    GetClassNameA(control, cls, sizeof cls);
    if (strcmp(cls, WC_LISTVIEWA) == 0)
        return list_view_rows(control);
    if (strcmp(cls, "ComboBox") == 0)
        return string_rows(control, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    return string_rows(control, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

// ---------------------------------------------------------------- keys

struct NamedKey {
    const char *name;
    WORD key;
};

static const NamedKey named_keys[] = {
    {"{ENTER}", VK_RETURN}, {"{ESC}", VK_ESCAPE}, {"{TAB}", VK_TAB},
    {"{F1}", VK_F1},        {"{SPACE}", VK_SPACE}, {"{BACK}", VK_BACK},
};

static void press(WORD key, bool shift)
{
    INPUT in[4];
    int n = 0;
    memset(in, 0, sizeof in);
    if (shift)
        in[n++].ki.wVk = VK_SHIFT;
    in[n++].ki.wVk = key;
    in[n].ki.wVk = key;
    in[n++].ki.dwFlags = KEYEVENTF_KEYUP;
    if (shift) {
        in[n].ki.wVk = VK_SHIFT;
        in[n++].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    for (int i = 0; i < n; i++)
        in[i].type = INPUT_KEYBOARD;
    SendInput((UINT)n, in, sizeof in[0]);
}

static int type_keys(HWND window, const char *text)
{
    SetForegroundWindow(window);
    Sleep(100);
    while (*text) {
        const NamedKey *named = nullptr;
        for (const NamedKey &k : named_keys)
            if (strncmp(text, k.name, strlen(k.name)) == 0)
                named = &k;
        if (named) {
            press(named->key, false);
            text += strlen(named->name);
        } else {
            SHORT scan = VkKeyScanA(*text++);
            if (scan == -1)
                return 1;
            press(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
        }
        Sleep(20);
    }
    return 0;
}

// ---------------------------------------------------------------- screenshot

static bool put_u32(FILE *f, DWORD v)
{
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    return fwrite(b, 1, 4, f) == 4;
}

// A .bmp file: the 14-byte file header, then the BITMAPINFOHEADER and the
// bottom-up rows, each padded to four bytes.
static int save_screenshot(const char *path)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info;
    memset(&info, 0, sizeof info);
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    DWORD size = stride * (DWORD)height;
    unsigned char *pixels = (unsigned char *)malloc(size);
    int got = pixels ? GetDIBits(memory, bitmap, 0, (UINT)height, pixels, (BITMAPINFO *)&info,
                                 DIB_RGB_COLORS)
                     : 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    FILE *f = got ? fopen(path, "wb") : nullptr;
    bool ok = f && fwrite("BM", 1, 2, f) == 2 && put_u32(f, 14 + sizeof info + size) && put_u32(f, 0) &&
              put_u32(f, 14 + sizeof info) && fwrite(&info, sizeof info, 1, f) == 1 &&
              fwrite(pixels, 1, size, f) == size;
    if (f && fclose(f) != 0)
        ok = false;
    free(pixels);
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------- message boxes

static BOOL CALLBACK find_box(HWND window, LPARAM)
{
    char cls[32];
    // A dialog of the program's own may hold an unnumbered static too, but
    // a message box has no edit field.
    if (IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) && strcmp(cls, "#32770") == 0 &&
        GetDlgItem(window, MESSAGE_BOX_TEXT_ID) && !FindWindowExA(window, nullptr, "Edit", nullptr)) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

static void read_and_close_box(HWND box, int answer)
{
    char caption[256];
    GetWindowTextA(box, caption, sizeof caption);
    fputs("caption: ", stdout);
    print_escaped(caption);
    fputs("\ntext: ", stdout);
    char *text = text_of(GetDlgItem(box, MESSAGE_BOX_TEXT_ID));
    print_escaped(text ? text : "");
    free(text);
    putchar('\n');
    fflush(stdout);
    HWND button = GetDlgItem(box, answer);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)button);
    // Wait for it to go, so that the next look does not find it again.
    for (int i = 0; i < 100 && IsWindow(box); i++)
        Sleep(50);
}

static int read_boxes(int argc, char **argv)
{
    int count = 1, answer = IDOK;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return 2;
        if (strcmp(argv[i], "-c") == 0)
            count = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "-a") == 0 || strcmp(argv[i], "-b") == 0)
            answer = atoi(argv[i + 1]);
        else
            return 2;
    }
    while (count > 0 && time_left()) {
        found = nullptr;
        EnumWindows(find_box, 0);
        if (found) {
            read_and_close_box(found, answer);
            count--;
        } else {
            Sleep(100);
        }
    }
    return count > 0;
}

// ---------------------------------------------------------------- headings

// The header answers a press and release over one of its items as a
// click on that column, which the list view tells its dialog.
static int click_heading(HWND view, int column)
{
    HWND header = (HWND)send(view, LVM_GETHEADER, 0, 0);
    RECT r;
    if (!header || column < 0 || column >= (int)send(header, HDM_GETITEMCOUNT, 0, 0))
        return 1;
    if (!remote_item_rect(header, HDM_GETITEMRECT, column, &r))
        return 1;
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Sent, so that on return the list view has handled the click (a
    // thread answers sent messages before it takes posted ones).
    return send(header, WM_MOUSEMOVE, 0, at) < 0 || send(header, WM_LBUTTONDOWN, MK_LBUTTON, at) < 0 ||
           send(header, WM_LBUTTONUP, 0, at) < 0;
}

// ---------------------------------------------------------------- commands

// The row is found by its text (which the system carries across
// processes) and chosen; the parent is told as it is for a user's choice.
static int select_combo_row(HWND combo, const char *text)
{
    LRESULT row = send(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (row < 0 && text[0] >= '0' && text[0] <= '9')
        row = atoi(text);
    if (row < 0 || send(combo, CB_SETCURSEL, (WPARAM)row, 0) != row)
        return 1;
    send(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
    return 0;
}

static int wait_gone(void)
{
    while (find_window())
        if (!time_left())
            return 1;
        else
            Sleep(50);
    return 0;
}

// A press is posted, so that it keeps its place behind what earlier
// commands posted, and so that a box the press opens does not hold the
// driver.  A marker posted after it (the button's pushed look, which a
// press leaves off) says when the press has been handled, or has opened a
// modal loop, which dispatches posted messages too; a press that ends
// the window needs no marker.
static int click_button(HWND button)
{
    if (!PostMessageA(button, BM_CLICK, 0, 0) || !PostMessageA(button, BM_SETSTATE, TRUE, 0))
        return 1;
    for (;;) {
        if (!IsWindow(button))
            return 0;
        LRESULT state = send(button, BM_GETSTATE, 0, 0);
        if (state >= 0 && (state & BST_PUSHED)) {
            send(button, BM_SETSTATE, FALSE, 0);
            return 0;
        }
        if (!time_left())
            return 1;
        Sleep(20);
    }
}

static bool page_shown(HWND sheet, int index)
{
    HWND page = (HWND)send(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    return page && page != (HWND)-1 && IsWindowVisible(page) &&
           send(sheet, PSM_HWNDTOINDEX, (WPARAM)page, 0) == index;
}

// The sheet shows the page once its own handling of the change is done;
// the driver's next command then finds the new page's controls, not the
// old page's of the same ids.  A page that checks its entries before it
// lets go may put up a box first, which disables the sheet: the change
// then waits for the box's answer (see onpage).
static int select_page(HWND sheet, int index)
{
    if (!PostMessageA(sheet, PSM_SETCURSEL, (WPARAM)index, 0))
        return 1;
    for (;;) {
        if (page_shown(sheet, index) || !IsWindowEnabled(sheet))
            return 0;
        if (!time_left())
            return 1;
        Sleep(20);
    }
}

static int wait_page(HWND sheet, int index)
{
    for (;;) {
        if (page_shown(sheet, index))
            return 0;
        if (!time_left())
            return 1;
        Sleep(20);
    }
}

// ---------------------------------------------------------------- selection and toolbars

static HWND toolbar_found;

static BOOL CALLBACK find_toolbar(HWND child, LPARAM)
{
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (strcmp(name, TOOLBARCLASSNAMEA) != 0)
        return TRUE;
    toolbar_found = child;
    return FALSE;
}

static HWND toolbar_below(HWND window)
{
    toolbar_found = nullptr;
    EnumChildWindows(window, find_toolbar, 0);
    return toolbar_found;
}

// The button's rectangle lives in the toolbar's process: it is asked for
// there and read back, and the press goes in as the mouse's own messages.
static int press_toolbar_button(HWND toolbar, int index)
{
    RECT r;
    if (!remote_item_rect(toolbar, TB_GETITEMRECT, index, &r))
        return 1;
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(toolbar, WM_MOUSEMOVE, 0, at);
    PostMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    return PostMessageA(toolbar, WM_LBUTTONUP, 0, at) ? 0 : 1;
}

static int print_state(HWND control)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(control, nullptr);
    bool focused = GetGUIThreadInfo(thread, &info) && info.hwndFocus == control;
    printf("%s%s\n", IsWindowEnabled(control) ? "enabled" : "disabled", focused ? " focused" : "");
    return 0;
}

static int print_image(HWND control)
{
    if (send(control, STM_GETIMAGE, IMAGE_ICON, 0) > 0)
        printf("icon\n");
    else if (send(control, STM_GETIMAGE, IMAGE_BITMAP, 0) > 0)
        printf("bitmap\n");
    else
        printf("none\n");
    return 0;
}

// The commands whose first argument names a control.  The others' first
// argument (a page index, a width, keys) is no id: looking for a control
// of that id would wait out the whole time.
static bool names_control(const char *command)
{
    static const char *const with_control[] = {
        "text",    "settext",  "focus",       "click", "checked", "select",  "style",
        "rect",    "rows",     "colclick",    "buttonstate",     "state",   "image", "heading",
    };
    for (const char *name : with_control)
        if (strcmp(command, name) == 0)
            return true;
    return false;
}

static int run_command(HWND window, int argc, char **argv)
{
    const char *command = argv[0];
    HWND control = nullptr;
    if (argc >= 2 && names_control(command) && !(control = control_of(window, argv[1])))
        return 1;
    if (strcmp(command, "wait") == 0 && argc == 1)
        return print_text_line(window), 0;
    if (strcmp(command, "list") == 0 && argc == 1)
        return EnumChildWindows(window, list_one, 0), 0;
    if (strcmp(command, "text") == 0 && argc == 2)
        return print_text_line(control), 0;
    if (strcmp(command, "settext") == 0 && argc == 3)
        return send(control, WM_SETTEXT, 0, (LPARAM)argv[2]) > 0 ? 0 : 1;
    // A dialog moves its focus itself when asked; SetFocus works on the
    // caller's own windows only.
    if (strcmp(command, "focus") == 0 && argc == 2)
        return PostMessageA(GetParent(control) ? GetParent(control) : window, WM_NEXTDLGCTL,
                            (WPARAM)control, TRUE)
                   ? 0
                   : 1;
    if (strcmp(command, "click") == 0 && argc == 2)
        return click_button(control);
    if (strcmp(command, "checked") == 0 && argc == 2) {
        LRESULT state = send(control, BM_GETCHECK, 0, 0);
        return state < 0 ? 1 : (printf("%ld\n", (long)state), 0);
    }
    if (strcmp(command, "select") == 0 && argc == 3)
        return select_row(control, argv[2]);
    if (strcmp(command, "style") == 0 && argc == 2)
        return printf("0x%08lx\n", (unsigned long)GetWindowLongA(control, GWL_STYLE)), 0;
    if (strcmp(command, "page") == 0 && argc == 2)
        return select_page(window, atoi(argv[1]));
    if (strcmp(command, "onpage") == 0 && argc == 2)
        return wait_page(window, atoi(argv[1]));
    if (strcmp(command, "keys") == 0 && argc == 2)
        return type_keys(window, argv[1]);
    if (strcmp(command, "close") == 0 && argc == 1)
        return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (strcmp(command, "resize") == 0 && (argc == 3 || argc == 4)) {
        int count = argc == 4 ? atoi(argv[3]) : 1;
        for (int i = 0; i < count; i++)
            if (!SetWindowPos(window, nullptr, 0, 0, atoi(argv[1]) + i, atoi(argv[2]) + i,
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
                return 1;
        return 0;
    }
    if (strcmp(command, "rect") == 0 && argc == 2) {
        RECT r;
        if (!GetWindowRect(control, &r))
            return 1;
        printf("%ld %ld %ld %ld\n", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
        return 0;
    }
    if (strcmp(command, "rows") == 0 && argc == 2)
        return print_rows(control);
    if (strcmp(command, "colclick") == 0 && argc == 3)
        return click_column(window, control, atoi(argv[2]));
    if (strcmp(command, "buttonstate") == 0 && argc == 2) {
        printf("enabled=%d checked=%d\n", IsWindowEnabled(control) ? 1 : 0,
               (int)send(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
        return 0;
    }
    if (strcmp(command, "tbcount") == 0 && argc == 1) {
        HWND toolbar = toolbar_below(window);
        if (!toolbar)
            return 1;
        printf("%d\n", (int)send(toolbar, TB_BUTTONCOUNT, 0, 0));
        return 0;
    }
    if (strcmp(command, "tbrect") == 0 && argc == 1) {
        HWND toolbar = toolbar_below(window);
        RECT r;
        if (!toolbar || !GetWindowRect(toolbar, &r))
            return 1;
        printf("%ld %ld %ld %ld\n", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
        return 0;
    }
    if (strcmp(command, "tbpress") == 0 && argc == 2) {
        HWND toolbar = toolbar_below(window);
        return toolbar ? press_toolbar_button(toolbar, atoi(argv[1])) : 1;
    }
    if (strcmp(command, "state") == 0 && argc == 2)
        return print_state(control);
    if (strcmp(command, "image") == 0 && argc == 2)
        return print_image(control);
    if (strcmp(command, "activate") == 0 && argc == 1)
        return SetForegroundWindow(window) ? 0 : 1;
    if (strcmp(command, "heading") == 0 && argc == 3)
        return click_heading(control, atoi(argv[2]));
    return 2;
}

int main(int argc, char **argv)
{
    int seconds = 10, c;
    while ((c = getopt(argc, argv, "t:T:C:")) != -1) {
        if (c == 't')
            seconds = atoi(optarg);
        else if (c == 'T')
            want_title = optarg;
        else if (c == 'C')
            want_class = optarg;
        else
            return 2;
    }
    argc -= optind;
    argv += optind;
    if (argc < 1)
        return 2;
    deadline = GetTickCount() + (DWORD)seconds * 1000;
    if (strcmp(argv[0], "boxes") == 0)
        return read_boxes(argc, argv);
    if (strcmp(argv[0], "shot") == 0 && argc == 2)
        return save_screenshot(argv[1]);
    if (strcmp(argv[0], "foreground") == 0 && argc == 1) {
        HWND front = GetForegroundWindow();
        if (!front)
            return 1;
        print_text_line(front);
        fflush(stdout);
        return 0;
    }
    if (!want_title && !want_class)
        return 2;
    if (strcmp(argv[0], "gone") == 0 && argc == 1)
        return wait_gone();
    HWND window = wait_window();
    if (!window)
        return 1;
    // The command's own waits get the whole time again.
    deadline = GetTickCount() + (DWORD)seconds * 1000;
    int r = run_command(window, argc, argv);
    fflush(stdout);
    return r;
}
