// The content and layout sub-commands of dlg against real dialogs: each
// dialog of content.rc runs on a thread of its own, as under dlg load,
// and the main thread fills the record and dlg_state as the dispatcher
// does and calls the handlers.  Messages are read back from standard
// error.  Needs a display (test_dlg_content.sh starts the GUI rig).
#include "check.h"
#include "gui/dlg_content.h"
#include "gui/gui_calls.h"

#include <commctrl.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <windows.h>

// ---- What the dispatcher provides: results go to a table here ----------
DlgState dlg_state;
static char result_names[16][32];
static char *result_values[16];
static int usage_count;

int dlg_usage(void)
{
    usage_count++;
    return 2;
}

int dlg_set_result(const char *name, const char *text)
{
    int free_slot = -1;
    for (int i = 0; i < 16; i++) {
        if (strcmp(result_names[i], name) == 0) {
            free(result_values[i]);
            result_values[i] = strdup(text);
            return 0;
        }
        if (!result_names[i][0] && free_slot < 0)
            free_slot = i;
    }
    if (free_slot < 0 || strlen(name) >= sizeof result_names[0])
        return 2;
    strcpy(result_names[free_slot], name);
    result_values[free_slot] = strdup(text);
    return 0;
}

int dlg_set_result_number(const char *name, long value)
{
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return dlg_set_result(name, text);
}

static const char *result_of(const char *name)
{
    for (int i = 0; i < 16; i++)
        if (strcmp(result_names[i], name) == 0)
            return result_values[i];
    return "(unset)";
}

static void forget_results(void)
{
    for (int i = 0; i < 16; i++) {
        free(result_values[i]);
        result_values[i] = nullptr;
        result_names[i][0] = 0;
    }
}

// ---- Standard error into a file, read back per command -----------------
static char messages[8192];

static int run_capturing(int (*body)(void *), void *data)
{
    fflush(stderr);
    int saved = dup(2);
    int fd = open("messages.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
    int status = body(data);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    size_t len = 0;
    char *text = test_read_file("messages.txt", &len);
    size_t n = 0;
    for (size_t i = 0; text && i < len && n + 1 < sizeof messages; i++)
        if (text[i] != '\r')
            messages[n++] = text[i];
    messages[n] = 0;
    free(text);
    return status;
}

// ---- Dialogs on threads of their own -----------------------------------
static DialogHandle *record_of(HWND window)
{
    return (DialogHandle *)GetWindowLongPtrA(window, DWLP_USER);
}

// The parts of the shell's dialog procedure these commands rely on.
static INT_PTR CALLBACK test_dialog_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam)
{
    DialogHandle *dialog = record_of(window);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(window, DWLP_USER, lparam);
        ((DialogHandle *)lparam)->window = (GuiWindow)window;
        return TRUE;
    case DLG_MSG_LAYOUT: {
        LayoutRequest *request = (LayoutRequest *)lparam;
        dialog_layout_request(dialog, request);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, request->status);
        return TRUE;
    }
    case DLG_MSG_END:
        EndDialog(window, 0);
        return TRUE;
    case WM_SIZE:
        if (dialog)
            dialog_layout_resize(dialog);
        return FALSE;
    case WM_NOTIFY: {
        NMLISTVIEW *n = (NMLISTVIEW *)lparam;
        if (n->hdr.code == LVN_COLUMNCLICK)
            listview_sort_by_column((GuiWindow)n->hdr.hwndFrom, n->iSubItem);
        return FALSE;
    }
    case WM_CLOSE:
        EndDialog(window, 0);
        return TRUE;
    }
    return FALSE;
}

struct ShownDialog {
    int template_id;
    DialogHandle record;
    HANDLE ready;
    HANDLE thread;
};

static DWORD WINAPI test_dialog_thread(void *data)
{
    ShownDialog *shown = (ShownDialog *)data;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr),
                                     MAKEINTRESOURCEA(shown->template_id), nullptr,
                                     test_dialog_procedure, (LPARAM)&shown->record);
    SetEvent(shown->ready);
    if (!dialog)
        return 1;
    MSG m;
    while (IsWindow(dialog) && GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return 0;
}

static bool show_dialog(ShownDialog *shown, int template_id)
{
    memset(shown, 0, sizeof *shown);
    shown->template_id = template_id;
    shown->record.owner_process = GetCurrentProcessId();
    shown->ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    shown->thread = CreateThread(nullptr, 0, test_dialog_thread, shown, 0, nullptr);
    HANDLE both[2] = {shown->ready, shown->thread};
    WaitForMultipleObjects(2, both, FALSE, 10000);
    return shown->record.window != nullptr;
}

static void end_dialog(ShownDialog *shown)
{
    if (shown->record.window)
        PostMessageA((HWND)shown->record.window, WM_CLOSE, 0, 0);
    WaitForSingleObject(shown->thread, 10000);
    CloseHandle(shown->thread);
    CloseHandle(shown->ready);
    free(shown->record.rules);
}

// ---- Running one sub-command as the dispatcher would ------------------
static ShownDialog *current;
enum { NO_INDEX = -99999 };

struct Command {
    DlgHandler handler;
    int count;
    char **operands;
};

static int call_handler(void *data)
{
    Command *c = (Command *)data;
    return c->handler(c->count, c->operands, &current->record);
}

static HWND control(int id)
{
    return GetDlgItem((HWND)current->record.window, id);
}

static int class_index_of(HWND window)
{
    static const char *const names[] = {"Button", "Edit", "ComboBox", "ListBox", "Static",
                                        "SysListView32"};
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    for (int i = 0; i < 6; i++)
        if (strcasecmp(name, names[i]) == 0)
            return i;
    return -1;
}

// Runs handler on control id (0: no -c) with -i index (NO_INDEX: none)
// and the option letters of flags; the words of operands are separated
// by "|".  Returns the status; the messages are in `messages`.
static int run(DlgHandler handler, int id, int index, const char *operands,
               const char *flags = "")
{
    memset(dlg_state.option_given, 0, sizeof dlg_state.option_given);
    for (const char *f = flags; *f; f++)
        dlg_state.option_given[(unsigned char)*f] = 1;
    if (index != NO_INDEX) {
        dlg_state.option_given['i'] = 1;
        dlg_state.index_value = index;
    }
    if (id) {
        dlg_state.option_given['c'] = 1;
        dlg_state.current_control = (GuiWindow)control(id);
        dlg_state.current_control_id = (uint32_t)id;
        dlg_state.current_class = class_index_of(control(id));
    }
    static char words[4096];
    char *argv[64];
    int argc = 0;
    snprintf(words, sizeof words, "%s", operands);
    if (*words) {
        argv[argc++] = words;
        for (char *p = words; *p && argc < 63; p++)
            if (*p == '|') {
                *p = 0;
                argv[argc++] = p + 1;
            }
    }
    argv[argc] = nullptr;
    Command c = {handler, argc, argv};
    usage_count = 0;
    return run_capturing(call_handler, &c);
}

// The rows of a list box, combo box or list view (column 0), joined by "|".
static const char *rows_of(int id)
{
    static char out[4096];
    HWND w = control(id);
    int cls = class_index_of(w);
    out[0] = 0;
    int count = (int)SendMessageA(w, cls == CLASS_INDEX_LISTBOX ? LB_GETCOUNT
                                     : cls == CLASS_INDEX_COMBOBOX ? CB_GETCOUNT
                                                                   : LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < count; row++) {
        char text[1024] = "";
        if (cls == CLASS_INDEX_LISTBOX) {
            SendMessageA(w, LB_GETTEXT, row, (LPARAM)text);
        } else if (cls == CLASS_INDEX_COMBOBOX) {
            SendMessageA(w, CB_GETLBTEXT, row, (LPARAM)text);
        } else {
            LVITEMA item;
            memset(&item, 0, sizeof item);
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(w, LVM_GETITEMTEXTA, row, (LPARAM)&item);
        }
        if (row)
            strcat(out, "|");
        strncat(out, text, sizeof out - strlen(out) - 2);
    }
    return out;
}

static const char *cell_of(int id, int row, int column)
{
    static char text[1024];
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    text[0] = 0;
    SendMessageA(control(id), LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

static void clear_control(int id)
{
    run(dlg_clear, id, NO_INDEX, "");
}

// ---- Buttons ----------------------------------------------------------
static void test_buttons(void)
{
    struct Case {
        const char *name;
        int id;
        const char *value;   // checkbutton's operand, or null for none
        int set_status;
        const char *checked; // isbuttonchecked's result, or null for a refusal
        const char *type;    // the refused type's name
    } cases[] = {
        {"check box checked", 102, "1", 0, "1", nullptr},
        {"check box cleared", 102, "0", 0, "0", nullptr},
        {"three-state box indeterminate", 103, "2", 0, "2", nullptr},
        {"radio button checked", 109, "1", 0, "1", nullptr},
        {"push button has no states", 101, "1", 1, nullptr, "PUSHBUTTON"},
        {"group box has no states", 110, "1", 1, nullptr, "GROUPBOX"},
    };
    for (const Case &c : cases) {
        test_case(c.name);
        forget_results();
        CHECK_EQ(run(dlg_checkbutton, c.id, NO_INDEX, c.value), c.set_status);
        int status = run(dlg_isbuttonchecked, c.id, NO_INDEX, "state");
        if (c.checked) {
            CHECK_EQ(status, 0);
            CHECK_STR(result_of("state"), c.checked);
            CHECK_STR(messages, "");
        } else {
            char want[200];
            snprintf(want, sizeof want,
                     "Control %d: Unable to operate on a button of type \"%s\"; this button does "
                     "not have states.\n",
                     c.id, c.type);
            CHECK_EQ(status, 1);
            CHECK_STR(messages, want);
            CHECK_STR(result_of("state"), "(unset)");
        }
    }
}

// ---- Edit controls ----------------------------------------------------
static void test_edit(void)
{
    SetWindowTextA(control(104), "first\r\nsecond line\r\n\r\nfourth");
    struct Line {
        int line;
        int status;
        const char *text;   // the variable afterwards
    } lines[] = {
        {0, 0, "first"}, {1, 0, "second line"}, {3, 0, "fourth"},
        {2, 1, "kept"},     // an empty line leaves the variable alone
        {9, 1, "kept"},     // so does a missing one
    };
    for (const Line &l : lines) {
        test_case("getline");
        test_say_int(l.line);
        forget_results();
        dlg_set_result("line", "kept");
        CHECK_EQ(run(dlg_getline, 104, l.line, "line"), l.status);
        CHECK_STR(result_of("line"), l.text);
    }

    test_case("gettext of an edit control is its whole text");
    CHECK_EQ(run(dlg_gettext, 104, NO_INDEX, "all"), 0);
    CHECK_STR(result_of("all"), "first\r\nsecond line\r\n\r\nfourth");

    struct ReadOnly {
        const char *word;
        int status;
        int read_only;
    } words[] = {
        {"yes", 0, 1}, {"no", 0, 0}, {"Y", 0, 1}, {"N", 0, 0}, {"1", 0, 1},
        {"0", 0, 0},   {"7", 0, 1},  {"00", 0, 0}, {"maybe", 2, 0},
    };
    for (const ReadOnly &w : words) {
        test_case("readonly");
        test_say(w.word);
        SendMessageA(control(104), EM_SETREADONLY, 0, 0);
        CHECK_EQ(run(dlg_readonly, 104, NO_INDEX, w.word), w.status);
        CHECK_EQ((GetWindowLongA(control(104), GWL_STYLE) & ES_READONLY) != 0, w.read_only);
        CHECK_EQ(usage_count, w.status == 2);
    }
    test_case("readonly wants exactly one operand");
    CHECK_EQ(run(dlg_readonly, 104, NO_INDEX, "yes|no"), 2);
    CHECK_EQ(usage_count, 1);
}

// ---- The dialog's own text --------------------------------------------
static void test_dialog_text(void)
{
    test_case("gettext without -c reads the dialog's title");
    forget_results();
    CHECK_EQ(run(dlg_gettext, 0, NO_INDEX, "title"), 0);
    CHECK_STR(result_of("title"), "Content Test");
    test_case("gettext of a static control");
    CHECK_EQ(run(dlg_gettext, 108, NO_INDEX, "label"), 0);
    CHECK_STR(result_of("label"), "Label");
    test_case("gettext of a button takes one result");
    CHECK_EQ(run(dlg_gettext, 101, NO_INDEX, "a|b"), 2);
    CHECK_EQ(usage_count, 1);
    CHECK_EQ(run(dlg_gettext, 101, NO_INDEX, ""), 2);
}

// ---- List boxes and combo boxes ---------------------------------------
// One step of a sequence on one control: the command, the rows after it
// and the message it printed.
struct ListStep {
    const char *name;
    DlgHandler handler;
    int index;
    const char *operands;
    int status;
    const char *rows;       // null: not checked
    const char *message;
};

static void run_steps(int id, const ListStep *steps, int count)
{
    clear_control(id);
    for (int i = 0; i < count; i++) {
        const ListStep &s = steps[i];
        test_case(s.name);
        CHECK_EQ(run(s.handler, id, s.index, s.operands), s.status);
        if (s.rows)
            CHECK_STR(rows_of(id), s.rows);
        CHECK_STR(messages, s.message);
    }
}

static const ListStep common_steps[] = {
    {"addtext without -i appends in order", dlg_addtext, NO_INDEX, "a|b|c", 0, "a|b|c", ""},
    {"inserttext without -i puts them at the top in reverse", dlg_inserttext, NO_INDEX, "x|y|z", 0,
     "z|y|x|a|b|c", ""},
    {"addtext -i 0 goes after the first row", dlg_addtext, 0, "after", 0, "z|after|y|x|a|b|c", ""},
    {"inserttext -i 2 goes before row 2", dlg_inserttext, 2, "before", 0,
     "z|after|before|y|x|a|b|c", ""},
    {"tabs become blanks", dlg_addtext, NO_INDEX, "p\tq\tr", 0,
     "z|after|before|y|x|a|b|c|p q r", ""},
    {"delete -i 0", dlg_delete, 0, "", 0, "after|before|y|x|a|b|c|p q r", ""},
    {"addtext with no string is a usage error", dlg_addtext, NO_INDEX, "", 2, nullptr, ""},
    {"inserttext with no string is a usage error", dlg_inserttext, NO_INDEX, "", 2, nullptr, ""},
    {"setcursel -i -1 clears the selection", dlg_setcursel, -1, "", 0, nullptr, ""},
    {"replacerow without -i or a selection fails", dlg_replacerow, NO_INDEX, "r", 1, nullptr,
     "Replacerow requires either a -i option to indicate which row to operate on, or a current "
     "selection\n"},
    {"setcursel -i past the end fails", dlg_setcursel, 99, "", 1, nullptr,
     "Failed to set current selected item in list to item 99\n"},
    {"setcursel -i 1", dlg_setcursel, 1, "", 0, nullptr, ""},
    {"replacerow replaces the selected row and the ones below", dlg_replacerow, NO_INDEX,
     "B1|B2", 0, "after|B1|B2|x|a|b|c|p q r", ""},
    {"replacerow -i 6 with a tab keeps it", dlg_replacerow, 6, "C\t1", 0,
     "after|B1|B2|x|a|b|C\t1|p q r", ""},
    {"replacerow past the end fails", dlg_replacerow, 8, "D", 1, nullptr,
     "Error occurred replacing list row 8\n"},
    {"gettext -i 50 is out of range", dlg_gettext, 50, "t", 1, nullptr,
     "Unable to get text for index 50; index probably out of range.\n"},
};

static void test_list_selection(int id)
{
    test_case("getcursel after setcursel -i 3");
    forget_results();
    run(dlg_setcursel, id, 3, "");
    CHECK_EQ(run(dlg_getcursel, id, NO_INDEX, "sel"), 0);
    CHECK_STR(result_of("sel"), "3");
    run(dlg_setcursel, id, -1, "");
    CHECK_EQ(run(dlg_getcursel, id, NO_INDEX, "sel"), 0);
    CHECK_STR(result_of("sel"), "-1");
    test_case("gettext -i 1 reads a row");
    CHECK_EQ(run(dlg_gettext, id, 1, "row"), 0);
    CHECK_STR(result_of("row"), "B1");
    test_case("a row longer than the text buffer is read whole");
    static char long_row[1601];
    memset(long_row, 'w', 1600);
    long_row[1600] = 0;
    run(dlg_inserttext, id, 0, long_row);
    CHECK_EQ(run(dlg_gettext, id, 0, "row"), 0);
    CHECK_EQ(strlen(result_of("row")), 1600);
}

static void test_lists(void)
{
    int n = (int)(sizeof common_steps / sizeof common_steps[0]);
    test_say("list box:");
    run_steps(105, common_steps, n);
    test_list_selection(105);
    test_case("gettext on a list box needs -i");
    CHECK_EQ(run(dlg_gettext, 105, NO_INDEX, "t"), 2);
    CHECK_STR(messages, "You must specify an index to retrieve text for a listbox\n");

    test_say("combo box:");
    run_steps(106, common_steps, n);
    test_list_selection(106);
    test_case("gettext on a combo box without -i reads its edit text");
    SetWindowTextA(control(106), "typed");
    CHECK_EQ(run(dlg_gettext, 106, NO_INDEX, "t"), 0);
    CHECK_STR(result_of("t"), "typed");

    test_case("the horizontal extent follows the widest string added");
    clear_control(105);
    forget_results();
    run(dlg_addtext, 105, NO_INDEX, "short");
    run(dlg_gethorizontalextent, 105, NO_INDEX, "narrow");
    run(dlg_addtext, 105, NO_INDEX, "a much much longer string than the first one");
    run(dlg_gethorizontalextent, 105, NO_INDEX, "wide");
    CHECK(atoi(result_of("narrow")) > 2);
    CHECK(atoi(result_of("wide")) > atoi(result_of("narrow")));
    run(dlg_addtext, 105, NO_INDEX, "x");
    run(dlg_gethorizontalextent, 105, NO_INDEX, "still");
    CHECK_STR(result_of("still"), result_of("wide"));
    test_case("sethorizontalextent, and clear resets it");
    CHECK_EQ(run(dlg_sethorizontalextent, 105, NO_INDEX, "700"), 0);
    run(dlg_gethorizontalextent, 105, NO_INDEX, "set");
    CHECK_STR(result_of("set"), "700");
    CHECK_EQ(run(dlg_clear, 105, NO_INDEX, ""), 0);
    run(dlg_gethorizontalextent, 105, NO_INDEX, "set");
    CHECK_STR(result_of("set"), "0");
    CHECK_STR(rows_of(105), "");
}

// ---- List views -------------------------------------------------------
static const char *cells_of(int id, int columns)
{
    static char out[4096];
    out[0] = 0;
    int rows = (int)SendMessageA(control(id), LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < rows; row++) {
        if (row)
            strcat(out, "/");
        for (int k = 0; k < columns; k++) {
            if (k)
                strcat(out, ",");
            strncat(out, cell_of(id, row, k), 200);
        }
    }
    return out;
}

static void test_listview_columns(void)
{
    test_case("columns: the k-th column shows sub-item k");
    CHECK_EQ(run(dlg_columns, 107, NO_INDEX, "Name|80|Size|60|Kind|70|left over"), 0);
    char heading[64];
    for (int k = 0; k < 4; k++) {
        LVCOLUMNA column;
        memset(&column, 0, sizeof column);
        column.mask = LVCF_SUBITEM | LVCF_TEXT | LVCF_WIDTH;
        column.pszText = heading;
        column.cchTextMax = sizeof heading;
        heading[0] = 0;
        BOOL got = (BOOL)SendMessageA(control(107), LVM_GETCOLUMNA, k, (LPARAM)&column);
        CHECK_EQ(got != 0, k < 3);
        if (k < 3) {
            CHECK_EQ(column.iSubItem, k);
            CHECK_STR(heading, k == 0 ? "Name" : k == 1 ? "Size" : "Kind");
            CHECK_EQ(column.cx, k == 0 ? 80 : k == 1 ? 60 : 70);
        }
    }
    test_case("columns -n replaces every column");
    CHECK_EQ(run(dlg_columns, 107, NO_INDEX, "Only|50", "n"), 0);
    LVCOLUMNA column;
    memset(&column, 0, sizeof column);
    column.mask = LVCF_WIDTH;
    CHECK(SendMessageA(control(107), LVM_GETCOLUMNA, 0, (LPARAM)&column) != 0);
    CHECK_EQ(column.cx, 50);
    CHECK(SendMessageA(control(107), LVM_GETCOLUMNA, 1, (LPARAM)&column) == 0);
    test_case("columns wants a name and a width");
    CHECK_EQ(run(dlg_columns, 107, NO_INDEX, "Lonely"), 2);
    CHECK_EQ(usage_count, 1);
    run(dlg_columns, 107, NO_INDEX, "Name|80|Size|60|Kind|70", "n");
}

static const ListStep listview_steps[] = {
    {"addtext: one row, its strings in columns 0, 1, 2", dlg_addtext, NO_INDEX, "one|1|first", 0,
     "one", ""},
    {"addtext: tabs become blanks", dlg_addtext, NO_INDEX, "two\tx|2\t2|second", 0, "one|two x", ""},
    {"inserttext -i 0", dlg_inserttext, 0, "zero|0", 0, "zero|one|two x", ""},
    {"addtext -i 0 goes after row 0", dlg_addtext, 0, "half", 0, "zero|half|one|two x", ""},
    {"delete -i 1", dlg_delete, 1, "", 0, "zero|one|two x", ""},
    {"replacerow past the rows", dlg_replacerow, 5, "r", 1, nullptr,
     "Unable to replace row 5, listview control only contains 3 rows\n"},
    {"replacerow -i 1", dlg_replacerow, 1, "ONE|11", 0, "zero|ONE|two x", ""},
    {"setcursel -i past the rows", dlg_setcursel, 99, "", 1, nullptr,
     "Failed to set current selected item in list to item 99\n"},
    {"setcursel -i 2", dlg_setcursel, 2, "", 0, nullptr, ""},
    {"replacerow without -i takes the selection", dlg_replacerow, NO_INDEX, "TWO", 0,
     "zero|ONE|TWO", ""},
    {"gettext without -i", dlg_gettext, NO_INDEX, "a", 2, nullptr,
     "-i option is required when calling gettext for a listview\n"},
    {"gettext -i past the rows", dlg_gettext, 3, "a", 1, nullptr, ""},
};

static void test_listview(void)
{
    test_listview_columns();
    run_steps(107, listview_steps, (int)(sizeof listview_steps / sizeof listview_steps[0]));
    test_case("the cells of every row");
    CHECK_STR(cells_of(107, 3), "zero,0,/ONE,11,first/TWO,2 2,second");
    test_case("gettext -i reads a row's columns");
    forget_results();
    CHECK_EQ(run(dlg_gettext, 107, 1, "c0|c1|c2"), 0);
    CHECK_STR(result_of("c0"), "ONE");
    CHECK_STR(result_of("c1"), "11");
    CHECK_STR(result_of("c2"), "first");
    test_case("getcursel and setcursel -i -1");
    CHECK_EQ(run(dlg_getcursel, 107, NO_INDEX, "sel"), 0);
    CHECK_STR(result_of("sel"), "2");
    CHECK_EQ(run(dlg_setcursel, 107, -1, ""), 0);
    run(dlg_getcursel, 107, NO_INDEX, "sel");
    CHECK_STR(result_of("sel"), "-1");
    test_case("a cell longer than 1023 characters is read whole");
    static char long_cell[2001];
    memset(long_cell, 'v', 2000);
    long_cell[2000] = 0;
    char words[2100];
    snprintf(words, sizeof words, "long|%s", long_cell);
    run(dlg_addtext, 107, NO_INDEX, words);
    CHECK_EQ(run(dlg_gettext, 107, 3, "c0|c1"), 0);
    CHECK_EQ(strlen(result_of("c1")), 2000);

    // From another process the pointers would mean nothing there.
    struct Refused {
        const char *name;
        DlgHandler handler;
        int index;
        const char *operands;
    } refused[] = {
        {"addtext", dlg_addtext, NO_INDEX, "x"}, {"inserttext", dlg_inserttext, NO_INDEX, "x"},
        {"replacerow", dlg_replacerow, 0, "x"},  {"gettext", dlg_gettext, 0, "x"},
        {"setcursel", dlg_setcursel, 0, ""},     {"columns", dlg_columns, NO_INDEX, "A|10"},
    };
    current->record.owner_process = GetCurrentProcessId() + 4;
    for (const Refused &r : refused) {
        test_case("refused outside the owning process:");
        test_say(r.name);
        CHECK_EQ(run(r.handler, 107, r.index, r.operands), 2);
        CHECK_STR(messages, "Unable to access ListView control from sub-shell\n");
    }
    test_case("the row count is unchanged");
    CHECK_EQ(SendMessageA(control(107), LVM_GETITEMCOUNT, 0, 0), 4);
    test_case("a list box works from any process");
    CHECK_EQ(run(dlg_addtext, 105, NO_INDEX, "from afar"), 0);
    CHECK_STR(rows_of(105), "from afar");
    current->record.owner_process = GetCurrentProcessId();
    test_case("clear empties the list view");
    CHECK_EQ(run(dlg_clear, 107, NO_INDEX, ""), 0);
    CHECK_EQ(SendMessageA(control(107), LVM_GETITEMCOUNT, 0, 0), 0);
}

// A click on a column's heading, as the mouse gives it to the header.
static void click_heading(int id, int column)
{
    HWND header = (HWND)SendMessageA(control(id), LVM_GETHEADER, 0, 0);
    RECT r;
    SendMessageA(header, HDM_GETITEMRECT, column, (LPARAM)&r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Sent, not posted: a thread answers sent messages before it takes
    // posted ones, so only a sent click is known to have sorted on return.
    SendMessageA(header, WM_MOUSEMOVE, 0, at);
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(header, WM_LBUTTONUP, 0, at);
}

static void test_listview_sort(void)
{
    run(dlg_columns, 107, NO_INDEX, "Name|80|Size|60", "n");
    clear_control(107);
    const char *rows[] = {"h|3", "c|8", "f|1", "a|6", "g|2", "d|7", "b|5", "e|4"};
    for (const char *r : rows)
        run(dlg_addtext, 107, NO_INDEX, r);
    test_case("a click on a heading sorts by that column");
    click_heading(107, 1);
    CHECK_STR(cells_of(107, 2), "f,1/g,2/h,3/e,4/b,5/a,6/d,7/c,8");
    click_heading(107, 0);
    CHECK_STR(cells_of(107, 2), "a,6/b,5/c,8/d,7/e,4/f,1/g,2/h,3");
    test_case("by bytes, case first");
    clear_control(107);
    const char *cased[] = {"b|x", "B|x", "a|x", "A|x", "_|x"};
    for (const char *r : cased)
        run(dlg_addtext, 107, NO_INDEX, r);
    click_heading(107, 0);
    CHECK_STR(rows_of(107), "A|B|_|a|b");
    test_case("texts that differ after 256 bytes still sort");
    clear_control(107);
    char text[400];
    const char *tails[] = {"c", "a", "b"};
    for (const char *tail : tails) {
        memset(text, 'q', 300);
        snprintf(text + 300, 100, "%s|%s", tail, tail);
        run(dlg_addtext, 107, NO_INDEX, text);
    }
    click_heading(107, 0);
    forget_results();
    const char *want[] = {"a", "b", "c"};
    for (int row = 0; row < 3; row++) {
        run(dlg_gettext, 107, row, "c0|c1");
        CHECK_EQ(strlen(result_of("c0")), 301);
        CHECK_STR(result_of("c1"), want[row]);
    }
}

// A list that, like Windows, moves its rows while it sorts them: an
// insertion sort in place, comparing the rows' parameters.
struct MovingList {
    const char *text[8];
    intptr_t param[8];
    int count;
};

static int moving_count(void *context)
{
    return ((MovingList *)context)->count;
}

static char *moving_text(void *context, int row, int)
{
    MovingList *list = (MovingList *)context;
    return row >= 0 && row < list->count ? strdup(list->text[row]) : nullptr;
}

static void moving_set_param(void *context, int row, intptr_t param)
{
    ((MovingList *)context)->param[row] = param;
}

static void moving_sort(void *context, RowCompare compare, intptr_t cookie)
{
    MovingList *list = (MovingList *)context;
    for (int i = 1; i < list->count; i++) {
        for (int j = i; j > 0 && compare(list->param[j - 1], list->param[j], cookie) > 0; j--) {
            const char *t = list->text[j];
            intptr_t p = list->param[j];
            list->text[j] = list->text[j - 1];
            list->param[j] = list->param[j - 1];
            list->text[j - 1] = t;
            list->param[j - 1] = p;
        }
    }
}

static void test_sort_while_rows_move(void)
{
    test_case("the sort compares the rows' own texts while the rows move");
    MovingList list = {{"d", "b", "e", "a", "c", "b"}, {0}, 6};
    ListViewSortOps ops = {&list, moving_count, moving_text, moving_set_param, moving_sort};
    listview_sort_rows(&ops, 0);
    char got[32] = "";
    for (int i = 0; i < list.count; i++)
        strcat(got, list.text[i]);
    CHECK_STR(got, "abbcde");
}

// ---- Layout -----------------------------------------------------------
struct Box {
    long left, top, right, bottom;
};

static Box box_of(int id)
{
    RECT r;
    GetWindowRect(control(id), &r);
    MapWindowPoints(nullptr, (HWND)current->record.window, (POINT *)&r, 2);
    return {r.left, r.top, r.right, r.bottom};
}

static Box client_box(void)
{
    RECT r;
    GetClientRect((HWND)current->record.window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

static int units_x(int dx)
{
    RECT r = {0, 0, dx, 0};
    MapDialogRect((HWND)current->record.window, &r);
    return r.right;
}

static int units_y(int dy)
{
    RECT r = {0, 0, 0, dy};
    MapDialogRect((HWND)current->record.window, &r);
    return r.bottom;
}

static int layout(const char *rules)
{
    return run(dlg_layout, 0, NO_INDEX, rules);
}

static void resize_dialog(int width, int height)
{
    SetWindowPos((HWND)current->record.window, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA((HWND)current->record.window, WM_NULL, 0, 0);
}

static bool same_box(const Box &a, const Box &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static void test_layout_rules(void)
{
    resize_dialog(420, 300);
    test_case("stretch right(1004) right(parent) -8 keeps the left edge");
    Box before = box_of(1004);
    CHECK_EQ(layout("stretch right(1004) right(parent) -8"), 0);
    CHECK_STR(messages, "");
    Box after = box_of(1004);
    CHECK_EQ(after.left, before.left);
    CHECK_EQ(after.right, client_box().right - units_x(8));
    CHECK_EQ(after.bottom - after.top, before.bottom - before.top);
    test_case("a resize applies the stored rules again");
    resize_dialog(520, 340);
    CHECK_EQ(box_of(1004).right, client_box().right - units_x(8));
    resize_dialog(380, 280);
    CHECK_EQ(box_of(1004).right, client_box().right - units_x(8));

    test_case("rules in any order give the same layout");
    const char *in_order = "move left(1001) left(parent) 6|move top(1001) top(parent) 5|"
                           "move left(1002) right(1001) 4|move top(1002) bottom(1001) 3|"
                           "move left(1003) right(1002) 4|stretch width(1003) widthof(parent,25)";
    const char *reversed = "stretch width(1003) widthof(parent,25)|move left(1003) right(1002) 4|"
                           "move top(1002) bottom(1001) 3|move left(1002) right(1001) 4|"
                           "move top(1001) top(parent) 5|move left(1001) left(parent) 6";
    CHECK_EQ(layout(in_order), 0);
    Box first[3] = {box_of(1001), box_of(1002), box_of(1003)};
    resize_dialog(420, 300);
    resize_dialog(380, 280);
    CHECK_EQ(layout(reversed), 0);
    CHECK_STR(messages, "");
    for (int i = 0; i < 3; i++)
        CHECK(same_box(box_of(1001 + i), first[i]));
    CHECK_EQ(first[0].left, units_x(6));
    CHECK_EQ(first[0].top, units_y(5));
    CHECK_EQ(first[1].left, first[0].right + units_x(4));
    CHECK_EQ(first[1].top, first[0].bottom + units_y(3));
    CHECK_EQ(first[2].left, first[1].right + units_x(4));
    CHECK_EQ(first[2].right - first[2].left, client_box().right / 4);

    test_case("hcenter and vcenter centre a group as a block");
    Box members[3] = {box_of(1001), box_of(1002), box_of(1003)};
    CHECK_EQ(layout("hcenter group(1001,1003) child(parent)|vcenter group(1001,1003) "
                    "child(parent)"),
             0);
    Box c = client_box();
    Box moved[3] = {box_of(1001), box_of(1002), box_of(1003)};
    long lo = moved[0].left, hi = moved[0].right, top = moved[0].top, bottom = moved[0].bottom;
    for (const Box &b : moved) {
        lo = b.left < lo ? b.left : lo;
        hi = b.right > hi ? b.right : hi;
        top = b.top < top ? b.top : top;
        bottom = b.bottom > bottom ? b.bottom : bottom;
    }
    CHECK(labs((lo - c.left) - (c.right - hi)) <= 1);
    CHECK(labs((top - c.top) - (c.bottom - bottom)) <= 1);
    for (int i = 1; i < 3; i++) {
        CHECK_EQ(moved[i].left - moved[0].left, members[i].left - members[0].left);
        CHECK_EQ(moved[i].top - moved[0].top, members[i].top - members[0].top);
    }
    test_case("centred again after a resize");
    resize_dialog(600, 400);
    c = client_box();
    Box one = box_of(1001), three = box_of(1003);
    CHECK(labs((one.left - c.left) - (c.right - three.right)) <= 1);
}

struct LayoutError {
    const char *rules;
    int status;
    const char *message;
};

static const LayoutError layout_errors[] = {
    {"stretch widthof(1003,50) width(parent)", 1,
     "dlg layout: STRETCH may only act on a side, or the full height or width\n"
     "dlg layout: Unable to apply rule #1\n"},
    {"move left(1999) left(parent)", 1, "dlg layout: Child control 1999 not found\n"},
    {"move left(1001) left(parent)|move lefty(1) left(2)", 1,
     "Syntax error in layout statement in `move lefty(1) left(2)'\n"},
    {"move left(1001) left(parent) +", 1,
     "Syntax error in layout statement in `move left(1001) left(parent) +'\n"},
    {"move left(1001) right(1002)|move left(1002) right(1001)", 1,
     "dlg layout: Unable to apply rule #1\n"},
    {"move left(1001) group(1002,1003)", 1,
     "dlg layout: cannot apply a rule relative-to a GROUP\ndlg layout: Unable to apply rule #1\n"},
    {"move left(1001) child(1002)", 1,
     "dlg layout: CHILD as relative-to control is only valid with HCENTER/VCENTER\n"
     "dlg layout: Unable to apply rule #1\n"},
    {"move child(1001) left(parent)", 1,
     "Internal error during layout, line 447: ISSIDE(pRule->ActOn.nSide)\n"},
    {"stretch group(1001,1002) left(parent)", 1,
     "Internal error during layout, line 424: ISMETRIC(pRule->ActOn.nMetric)\n"},
    {"stretch right(1001) left(1001) -20", 0,
     "dlg layout: rule error: Child control-id 1001: computed width is negative!\n"},
    {"stretch bottom(1001) top(1001) -20", 0,
     "dlg layout: rule error: Child control-id 1001: computed height is negative!\n"},
    {"", 2, ""},
};

static void test_layout_errors(void)
{
    for (const LayoutError &e : layout_errors) {
        test_case("layout error:");
        test_say(e.rules);
        Box before = box_of(1001);
        CHECK_EQ(layout(e.rules), e.status);
        CHECK_STR(messages, e.message);
        CHECK(same_box(box_of(1001), before));
    }
    test_case("without operands the usage");
    CHECK_EQ(layout(""), 2);
    CHECK_EQ(usage_count, 1);
    test_case("refused outside the owning process");
    current->record.owner_process = GetCurrentProcessId() + 4;
    CHECK_EQ(layout("move left(1001) left(parent)"), 2);
    CHECK_STR(messages, "dlg layout may not be run from a subshell or pipeline\n");
    current->record.owner_process = GetCurrentProcessId();
}

// The rules are replaced on the dialog's thread, so resizes that arrive
// while dlg layout runs again and again never meet freed rules.
static volatile LONG resizing;

static DWORD WINAPI resize_loop(void *data)
{
    HWND window = (HWND)data;
    for (int i = 0; resizing; i++)
        SetWindowPos(window, nullptr, 0, 0, 300 + i % 200, 250 + i % 150,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

static void test_layout_under_resizes(void)
{
    test_case("a resize loop during dlg layout");
    resizing = 1;
    HANDLE thread = CreateThread(nullptr, 0, resize_loop, current->record.window, 0, nullptr);
    int failures = 0;
    for (int i = 0; i < 150; i++) {
        const char *rules = i % 3 == 0 ? "stretch right(1004) right(parent) -8"
                          : i % 3 == 1 ? "hcenter group(1001,1003) child(parent)|"
                                         "stretch right(1004) right(parent) -8"
                                       : "move left(1999) left(parent)";
        int status = layout(rules);
        failures += status != (i % 3 == 2 ? 1 : 0);
    }
    resizing = 0;
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CHECK_EQ(failures, 0);
    CHECK_EQ(layout("stretch right(1004) right(parent) -8"), 0);
    resize_dialog(450, 320);
    CHECK_EQ(box_of(1004).right, client_box().right - units_x(8));
}

static void test_layout_without_children(void)
{
    test_case("a dialog without child controls");
    CHECK_EQ(layout("move left(1) left(parent)"), 1);
}

// ---- What loading for display makes, and dlg close releases ------------
static bool icon_alive(HICON icon)
{
    ICONINFO info;
    if (!icon || !GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// The dialog's icon and the images of its icon statics are made from the
// source's bytes, so no one shares them: releasing the record destroys
// them, or every dialog loaded and closed leaves them behind.
static void test_source_release(void)
{
    test_case("release: the icons made for a dialog are destroyed");
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    DialogHandle d = {};
    CHECK_EQ(dialog_source_load(self, "4", &d, true), 1);
    CHECK_EQ(d.picture_count, 1);
    HICON icon = (HICON)d.icon;
    HICON picture = d.picture_count == 1 ? (HICON)d.pictures[0].image : nullptr;
    CHECK(icon_alive(icon));
    CHECK(icon_alive(picture));
    dialog_source_release(&d);
    CHECK(!icon_alive(icon));
    CHECK(!icon_alive(picture));
    CHECK(d.icon == nullptr && d.pictures == nullptr);
}

int main(void)
{
    if (!bind_user32() || !bind_gdi32()) {
        test_case("user32 and gdi32 bind");
        CHECK(false);
        return check_summary();
    }
    test_source_release();
    ShownDialog content, layout_dialog, empty;
    test_case("the dialogs start");
    CHECK(show_dialog(&content, 1));
    CHECK(show_dialog(&layout_dialog, 2));
    CHECK(show_dialog(&empty, 3));
    if (!content.record.window || !layout_dialog.record.window || !empty.record.window)
        return check_summary();
    current = &content;
    test_buttons();
    test_edit();
    test_dialog_text();
    test_lists();
    test_listview();
    test_listview_sort();
    test_sort_while_rows_move();
    current = &layout_dialog;
    test_layout_rules();
    test_layout_errors();
    test_layout_under_resizes();
    current = &empty;
    test_layout_without_children();
    end_dialog(&content);
    end_dialog(&layout_dialog);
    end_dialog(&empty);
    forget_results();
    return check_summary();
}
