// The bound tables of gui_calls.h: a DllEntry table per library, whose
// addresses are copied into the typed members in the same order.
#include "gui_calls.h"
#include <string.h>
#include <rt/win32.h>

User32Calls user32;
Gdi32Calls gdi32;
Advapi32Calls advapi32;
WinmmCalls winmm;
Comdlg32Calls comdlg32;

static DllEntry user32_entries[] = {
    {"MessageBoxA", nullptr},      {"IsWindowVisible", nullptr},
    {"GetProcessWindowStation", nullptr}, {"GetUserObjectInformationA", nullptr},
    {"GetParent", nullptr},        {"GetDesktopWindow", nullptr},
    {"GetWindowRect", nullptr},    {"SetWindowPos", nullptr},
    {"GetWindowLongA", nullptr},   {"SetWindowLongA", nullptr},
    {"WinHelpA", nullptr},         {"DialogBoxParamA", nullptr},
    {"EndDialog", nullptr},        {"GetDlgItem", nullptr},
    {"SetDlgItemTextA", nullptr},  {"LoadBitmapA", nullptr},
    {"BeginPaint", nullptr},       {"EndPaint", nullptr},
    {"MapWindowPoints", nullptr}, {"SendDlgItemMessageA", nullptr},
    {"CheckDlgButton", nullptr}, {"IsDlgButtonChecked", nullptr},
    {"GetDlgItemTextA", nullptr}, {"GetWindowTextLengthA", nullptr},
    {"CreateWindowExA", nullptr}, {"DestroyWindow", nullptr},
    {"RegisterClassA", nullptr}, {"UnregisterClassA", nullptr},
    {"DefWindowProcA", nullptr}, {"GetMessageA", nullptr},
    {"TranslateMessage", nullptr}, {"DispatchMessageA", nullptr},
    {"PostQuitMessage", nullptr}, {"SendMessageA", nullptr},
    {"PostMessageA", nullptr}, {"EnumChildWindows", nullptr},
    {"EnumThreadWindows", nullptr}, {"GetClassNameA", nullptr},
    {"IsIconic", nullptr}, {"SetForegroundWindow", nullptr},
    {"SetFocus", nullptr}, {"UpdateWindow", nullptr},
    {"FindWindowA", nullptr}, {"CheckRadioButton", nullptr},
    {"EnableWindow", nullptr}, {"GetSysColor", nullptr},
    {"GetDialogBaseUnits", nullptr}, {"DrawFocusRect", nullptr},
    {"GetDC", nullptr}, {"ReleaseDC", nullptr},
    {"CopyImage", nullptr}, {"DialogBoxIndirectParamA", nullptr},
    {"GetForegroundWindow", nullptr}, {"IsWindow", nullptr},
    {"GetClassInfoA", nullptr}, {"DefDlgProcA", nullptr},
    {"SetCursor", nullptr}, {"GetClassLongA", nullptr},
    {"SetClassLongA", nullptr}, {"LoadCursorA", nullptr},
    {"GetCursorPos", nullptr}, {"SetCursorPos", nullptr},
    {"GetWindowPlacement", nullptr}, {"RedrawWindow", nullptr},
    {"ShowWindow", nullptr}, {"CreateIconFromResourceEx", nullptr},
    {"LookupIconIdFromDirectory", nullptr}, {"GetClientRect", nullptr},
    {"MapDialogRect", nullptr}, {"GetWindow", nullptr},
    {"GetDlgCtrlID", nullptr}, {"BeginDeferWindowPos", nullptr},
    {"DeferWindowPos", nullptr}, {"EndDeferWindowPos", nullptr},
    {"InvalidateRect", nullptr}, {"DestroyIcon", nullptr},
    {"GetWindowTextA", nullptr}, {"SetWindowTextA", nullptr},
    {nullptr, nullptr},
};

static DllEntry gdi32_entries[] = {
    {"CreateCompatibleDC", nullptr}, {"SelectObject", nullptr}, {"BitBlt", nullptr},
    {"DeleteDC", nullptr},           {"DeleteObject", nullptr}, {"GetObjectA", nullptr},
    {"SetTextColor", nullptr}, {"SetBkColor", nullptr},
    {"ExtTextOutA", nullptr}, {"GetTextMetricsA", nullptr},
    {"CreateDIBitmap", nullptr}, {"CreateFontIndirectA", nullptr},
    {"GetTextExtentPoint32A", nullptr}, {"GetStockObject", nullptr},
    {nullptr, nullptr},
};

static DllEntry advapi32_entries[] = {
    {"RegOpenKeyExA", nullptr}, {"RegQueryValueExA", nullptr}, {"RegCloseKey", nullptr},
    {"RegCreateKeyExA", nullptr}, {"RegSetValueExA", nullptr}, {"RegDeleteValueA", nullptr},
    {nullptr, nullptr},
};

static DllEntry winmm_entries[] = {
    {"sndPlaySoundA", nullptr},
    {nullptr, nullptr},
};

static DllEntry comdlg32_entries[] = {
    {"GetOpenFileNameA", nullptr},
    {nullptr, nullptr},
};

// Each table fills its record slot by slot, in order: one entry per
// member, and the terminator.
#define TABLE_FILLS(entries, Calls) \
    static_assert(sizeof entries / sizeof entries[0] - 1 == sizeof(Calls) / sizeof(void *), \
                  #entries " does not match " #Calls)
TABLE_FILLS(user32_entries, User32Calls);
TABLE_FILLS(gdi32_entries, Gdi32Calls);
TABLE_FILLS(advapi32_entries, Advapi32Calls);
TABLE_FILLS(winmm_entries, WinmmCalls);
TABLE_FILLS(comdlg32_entries, Comdlg32Calls);

static bool bind(const char *library, DllEntry *entries, void *calls)
{
    if (!load_dll_entries(library, entries))
        return false;
    void **slot = (void **)calls;
    for (DllEntry *e = entries; e->name; e++)
        *slot++ = e->address;
    return true;
}

bool bind_user32(void)
{
    return bind("user32.dll", user32_entries, &user32);
}

bool bind_gdi32(void)
{
    return bind("gdi32.dll", gdi32_entries, &gdi32);
}

bool bind_advapi32(void)
{
    return bind("advapi32.dll", advapi32_entries, &advapi32);
}

bool bind_winmm(void)
{
    return bind("winmm.dll", winmm_entries, &winmm);
}

bool bind_comdlg32(void)
{
    return bind("comdlg32.dll", comdlg32_entries, &comdlg32);
}
