// Modal and modeless dialogs on the frame's dialog procedure, accelerator
// tables, and the message loop that offers each message to both first.
#include <stdlib.h>
#include "frame_impl.h"
#include <windows.h>

struct AcceleratorPair {
    HWND window;
    HACCEL table;
};

static FrameList *modeless_dialogs;
static FrameList *accelerators;

static int same_dialog(const void *copy, const void *key)
{
    return *(const HWND *)copy != *(const HWND *)key;
}

static int same_accelerators(const void *copy, const void *key)
{
    const AcceleratorPair *a = (const AcceleratorPair *)copy, *b = (const AcceleratorPair *)key;
    return !(a->window == b->window && a->table == b->table);
}

void frame_forget_dialog(HWND dialog)
{
    frame_list_remove(modeless_dialogs, &dialog);
}

void frame_free_modeless_list(void)
{
    frame_list_free(modeless_dialogs);
    modeless_dialogs = nullptr;
}

extern "C" int frame_modeless_count(void)
{
    int n = 0;
    for (void *p = frame_list_first(modeless_dialogs); p; p = frame_list_next(modeless_dialogs))
        n++;
    return n;
}

extern "C" int frame_dialog(HWND owner, const char *dialog_template, FrameInit init, long value)
{
    DialogPair pair = { init, value };
    return (int)DialogBoxParamA((HINSTANCE)frame_instance.module, dialog_template, owner,
                                (DLGPROC)frame_dialog_proc, (LPARAM)&pair);
}

extern "C" HWND frame_modeless_dialog(HWND owner, const char *dialog_template, FrameInit init, long value)
{
    DialogPair pair = { init, value };
    HWND dialog = CreateDialogParamA((HINSTANCE)frame_instance.module, dialog_template, owner,
                                     (DLGPROC)frame_dialog_proc, (LPARAM)&pair);
    if (!dialog)
        return nullptr;
    if (!modeless_dialogs)
        modeless_dialogs = frame_list_create(sizeof(HWND), same_dialog);
    if (!frame_list_append(modeless_dialogs, &dialog)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    return dialog;
}

extern "C" void frame_destroy_dialog(HWND dialog)
{
    DestroyWindow(dialog);
    frame_forget_dialog(dialog);
}

extern "C" int frame_add_accelerators(HWND window, void *table)
{
    if (!accelerators)
        accelerators = frame_list_create(sizeof(AcceleratorPair), same_accelerators);
    AcceleratorPair pair = { window, (HACCEL)table };
    return frame_list_append(accelerators, &pair);
}

static bool taken_by_accelerators(MSG *msg)
{
    for (void *p = frame_list_first(accelerators); p; p = frame_list_next(accelerators)) {
        AcceleratorPair *pair = (AcceleratorPair *)p;
        if (TranslateAcceleratorA(pair->window, pair->table, msg))
            return true;
    }
    return false;
}

static bool taken_by_dialogs(MSG *msg)
{
    for (void *p = frame_list_first(modeless_dialogs); p; p = frame_list_next(modeless_dialogs)) {
        HWND dialog = *(HWND *)p;
        if (IsWindow(dialog) && IsDialogMessageA(dialog, msg))
            return true;
    }
    return false;
}

extern "C" int frame_message_loop(void)
{
    MSG msg;
    msg.wParam = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (taken_by_accelerators(&msg) || taken_by_dialogs(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
