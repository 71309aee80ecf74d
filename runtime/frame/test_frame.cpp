// The window-program frame's tables, lists and window procedure.  Without
// an argument: the lists and the slot rules, which need no window.  With
// "windows" (under a display, from test_frame_windows.sh): handler tables
// on real windows, the default procedure's fallback, registered messages
// and dialogs (the template is in test_frame.rc).
#include "check.h"
#include <string.h>
#include <rt/frame.h>
#include <windows.h>

static int compare_ints(const void *copy, const void *key)
{
    return *(const int *)copy != *(const int *)key;
}

static void list_contents(FrameList *list, char *out)
{
    for (int *p = (int *)frame_list_first(list); p; p = (int *)frame_list_next(list))
        *out++ = (char)('0' + *p);
    *out = 0;
}

static void test_lists(void)
{
    FrameList *list = frame_list_create(sizeof(int), compare_ints);
    int values[] = { 1, 2, 3, 4 };
    CHECK(frame_list_append(list, &values[1]));
    CHECK(frame_list_append(list, &values[2]));
    CHECK(frame_list_prepend(list, &values[0]));
    CHECK(frame_list_append(list, &values[3]));
    values[0] = 9;   // the list holds copies
    char got[16];
    list_contents(list, got);
    CHECK_STR(got, "1234");

    // Removing the node under the cursor keeps the walk on the next one.
    int two = 2, one = 1, four = 4, five = 5;
    CHECK_EQ(*(int *)frame_list_first(list), 1);
    CHECK_EQ(*(int *)frame_list_next(list), 2);
    CHECK(frame_list_remove(list, &two));
    CHECK_EQ(*(int *)frame_list_next(list), 3);
    CHECK(!frame_list_remove(list, &five));
    CHECK(frame_list_remove(list, &one));
    CHECK(frame_list_remove(list, &four));
    list_contents(list, got);
    CHECK_STR(got, "3");
    frame_list_free(list);
    CHECK(frame_list_first(nullptr) == nullptr);
}

static void test_slots(void)
{
    CHECK_EQ(frame_message_slot(WM_CLOSE), WM_CLOSE);
    CHECK_EQ(frame_message_slot(FRAME_SLOTS - 1), FRAME_SLOTS - 1);
    CHECK_EQ(frame_message_slot(FRAME_SLOTS), -1);
    CHECK_EQ(frame_message_slot(0xC123), -1);   // registered, but not through the frame
    CHECK_EQ(frame_message_index(0xC123), -1);
    CHECK_EQ(frame_message_number(0), 0);
    CHECK_EQ(frame_post_message(5, 0, 0), 0);
}

static long seen_close, seen_registered;

static void on_close(FrameCall *call)
{
    seen_close++;
    call->result = 77;
}

static void on_registered(FrameCall *call)
{
    seen_registered = call->lparam;
    call->result = 5;
}

static void fill_table(HWND window)
{
    frame_set_handler(window, WM_CLOSE, on_close);
}

static void test_windows(void)
{
    frame_instance.module = GetModuleHandleA(nullptr);
    CHECK(frame_register_class(1) != 0);
    CHECK(frame_register_class(1) != 0);   // already registered: its atom again
    struct { FrameInit init; } creation = { fill_table };
    FrameWindowRecord record = {};
    record.title = "frame test";
    record.x = record.y = record.width = record.height = CW_USEDEFAULT;
    record.parameter = &creation;
    HWND window = frame_create_window(&record, 0, SW_HIDE);
    CHECK(window != nullptr);
    if (!window)
        return;
    CHECK(GetPropA(window, FRAME_HANDLER_PROPERTY) != nullptr);

    // A handler's result is the procedure's; without one DefWindowProc
    // answers (WM_GETTEXTLENGTH: the title's length).
    CHECK_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 77);
    CHECK_EQ(seen_close, 1);
    CHECK(IsWindow(window));
    CHECK_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 10);
    CHECK(frame_set_handler(window, WM_CLOSE, nullptr) == on_close);
    CHECK(frame_set_handler(window, FRAME_SLOTS, on_close) == nullptr);
    FrameCall call = {};
    CHECK(!frame_call_handler(window, WM_CLOSE, &call));

    // Registered messages: slot 1152 + index; the 65th registration fails.
    int first = frame_register_message(window, "zqv frame test 0", on_registered);
    CHECK_EQ(first, 0);
    CHECK_EQ(frame_register_message(window, "zqv frame test 0", nullptr), 0);   // the same name again
    UINT number = frame_message_number(first);
    CHECK(number >= 0xC000);
    CHECK_EQ(frame_message_index(number), first);
    CHECK_EQ(SendMessageA(window, number, 0, 42), 5);
    CHECK_EQ(seen_registered, 42);
    int last = 0;
    char name[32];
    for (int i = 1; i < FRAME_REGISTERED_MAX; i++) {
        strcpy(name, "zqv frame test ");
        name[15] = (char)('A' + i / 26);
        name[16] = (char)('a' + i % 26);
        name[17] = 0;
        last = frame_register_message(window, name, nullptr);
    }
    CHECK_EQ(last, FRAME_REGISTERED_MAX - 1);
    CHECK_EQ(frame_register_message(window, "zqv frame test one too many", nullptr), -1);

    // The table goes with the window.
    DestroyWindow(window);
    CHECK(!IsWindow(window));

    // Without a table every message goes to DefWindowProc.
    record.parameter = nullptr;
    HWND plain = frame_create_window(&record, 1, SW_HIDE);
    CHECK(plain != nullptr);
    CHECK(GetPropA(plain, FRAME_HANDLER_PROPERTY) != nullptr);
    CHECK_EQ(SendMessageA(plain, WM_GETTEXTLENGTH, 0, 0), 10);
    frame_remove_handlers(plain);
    CHECK(GetPropA(plain, FRAME_HANDLER_PROPERTY) == nullptr);
    CHECK(!frame_call_handler(plain, WM_CLOSE, &call));
    DestroyWindow(plain);
}

static long dialog_value;

static void on_init_dialog(FrameCall *call)
{
    dialog_value = GetWindowLongA(call->window, DWL_USER);
    call->result = 1;
}

static void on_ok(FrameCall *call)
{
    if (LOWORD(call->wparam) == IDOK)
        EndDialog(call->window, 42);
}

static void fill_dialog(HWND dialog)
{
    frame_set_handler(dialog, WM_INITDIALOG, on_init_dialog);
    frame_set_handler(dialog, WM_COMMAND, on_ok);
}

// The modal dialog presses its own OK once it is up.
static void press_ok_at_once(HWND dialog)
{
    fill_dialog(dialog);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

static void test_dialogs(void)
{
    const char *resource = MAKEINTRESOURCEA(100);
    HWND first = frame_modeless_dialog(nullptr, resource, fill_dialog, 7);
    CHECK(first != nullptr);
    CHECK_EQ(dialog_value, 7);   // the value reached the dialog's handlers
    HWND second = frame_modeless_dialog(nullptr, resource, nullptr, 0);
    CHECK(second != nullptr);
    CHECK_EQ(frame_modeless_count(), 2);
    // A dialog closed by itself leaves the loop's list; so does one closed
    // through the frame.
    DestroyWindow(first);
    CHECK_EQ(frame_modeless_count(), 1);
    frame_destroy_dialog(second);
    CHECK_EQ(frame_modeless_count(), 0);
    CHECK(frame_modeless_dialog(nullptr, MAKEINTRESOURCEA(999), nullptr, 0) == nullptr);
    CHECK_EQ(frame_modeless_count(), 0);

    CHECK_EQ(frame_dialog(nullptr, resource, press_ok_at_once, 9), 42);
    CHECK_EQ(dialog_value, 9);
}

static int loop_seen;

static void on_user(FrameCall *call)
{
    loop_seen = (int)call->lparam;
}

// Messages posted before the quit are dispatched; the quit's code is the
// loop's result.
static void test_loop(void)
{
    FrameWindowRecord record = {};
    record.title = "loop";
    record.x = record.y = record.width = record.height = CW_USEDEFAULT;
    HWND window = frame_create_window(&record, 0, SW_HIDE);
    frame_set_handler(window, WM_USER, on_user);
    ACCEL key = { FVIRTKEY, VK_F5, 0x1234 };
    HACCEL table = CreateAcceleratorTableA(&key, 1);
    CHECK(frame_add_accelerators(window, table));
    PostMessageA(window, WM_USER, 0, 31);
    PostQuitMessage(5);
    CHECK_EQ(frame_message_loop(), 5);
    CHECK_EQ(loop_seen, 31);
    DestroyWindow(window);
    DestroyAcceleratorTable(table);
}

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "windows") == 0) {
        test_windows();
        test_dialogs();
        test_loop();
        return check_summary();
    }
    test_lists();
    test_slots();
    return check_summary();
}
