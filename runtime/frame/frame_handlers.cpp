// Per-window tables of message handlers, kept in a window property, and
// the window and dialog procedures that dispatch through them; registered
// messages have slots of their own at the end of the table.
#include <stdlib.h>
#include "frame_impl.h"
#include <windows.h>

static struct {
    UINT numbers[FRAME_REGISTERED_MAX];
    int count;
} registered;

static FrameHandler *table_of(HWND window)
{
    return (FrameHandler *)GetPropA(window, FRAME_HANDLER_PROPERTY);
}

extern "C" int frame_install_handlers(HWND window, FrameInit init)
{
    frame_remove_handlers(window);
    FrameHandler *table = (FrameHandler *)calloc(FRAME_SLOTS, sizeof *table);
    if (!table)
        return 0;
    if (!SetPropA(window, FRAME_HANDLER_PROPERTY, (HANDLE)table)) {
        free(table);
        return 0;
    }
    if (init)
        init(window);
    return 1;
}

extern "C" void frame_remove_handlers(HWND window)
{
    FrameHandler *table = (FrameHandler *)RemovePropA(window, FRAME_HANDLER_PROPERTY);
    free(table);
}

extern "C" FrameHandler frame_set_handler(HWND window, int slot, FrameHandler handler)
{
    FrameHandler *table = table_of(window);
    if (!table || slot < 0 || slot >= FRAME_SLOTS)
        return nullptr;
    FrameHandler old = table[slot];
    table[slot] = handler;
    return old;
}

extern "C" int frame_call_handler(HWND window, int slot, FrameCall *call)
{
    FrameHandler *table = table_of(window);
    if (!table || slot < 0 || slot >= FRAME_SLOTS || !table[slot])
        return 0;
    table[slot](call);
    return 1;
}

extern "C" int frame_message_index(unsigned int number)
{
    for (int i = 0; i < registered.count; i++)
        if (registered.numbers[i] == number)
            return i;
    return -1;
}

extern "C" unsigned int frame_message_number(int index)
{
    return index >= 0 && index < registered.count ? registered.numbers[index] : 0;
}

extern "C" int frame_message_slot(unsigned int message)
{
    if (message < FRAME_SLOTS)
        return (int)message;
    if (message >= 0xC000) {
        int index = frame_message_index(message);
        return index < 0 ? -1 : FRAME_REGISTERED_SLOT + index;
    }
    return -1;
}

extern "C" int frame_register_message(HWND window, const char *name, FrameHandler handler)
{
    if (registered.count == FRAME_REGISTERED_MAX)
        return -1;
    UINT number = RegisterWindowMessageA(name);
    if (number == 0)
        return -1;
    int index = frame_message_index(number);
    if (index < 0) {
        index = registered.count++;
        registered.numbers[index] = number;
    }
    if (handler)
        frame_set_handler(window, FRAME_REGISTERED_SLOT + index, handler);
    return index;
}

extern "C" int frame_post_message(int index, unsigned int wparam, long lparam)
{
    UINT number = frame_message_number(index);
    return number ? PostMessageA(HWND_BROADCAST, number, wparam, lparam) != 0 : 0;
}

// Offers a message to the window's handler: 1 with call->result when one ran.
static int dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam, FrameCall *call)
{
    *call = { window, (unsigned int)wparam, (long)lparam, 0 };
    int slot = frame_message_slot(message);
    return slot >= 0 && frame_call_handler(window, slot, call);
}

extern "C" long __stdcall frame_window_proc(HWND window, unsigned int message, unsigned int wparam, long lparam)
{
    if (message == WM_CREATE) {
        void *parameter = ((CREATESTRUCTA *)lparam)->lpCreateParams;
        frame_install_handlers(window, parameter ? *(FrameInit *)parameter : nullptr);
    }
    FrameCall call;
    LRESULT result = dispatch(window, message, wparam, lparam, &call)
                         ? call.result
                         : DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_DESTROY)
        frame_remove_handlers(window);
    return result;
}

extern "C" int __stdcall frame_dialog_proc(HWND dialog, unsigned int message, unsigned int wparam, long lparam)
{
    if (message == WM_INITDIALOG) {
        const DialogPair *pair = (const DialogPair *)lparam;
        SetWindowLongA(dialog, DWL_USER, pair ? pair->value : 0);
        frame_install_handlers(dialog, pair ? pair->init : nullptr);
    }
    FrameCall call;
    int ran = dispatch(dialog, message, wparam, lparam, &call);
    if (message == WM_DESTROY) {
        frame_remove_handlers(dialog);
        frame_forget_dialog(dialog);
    }
    return ran;
}
