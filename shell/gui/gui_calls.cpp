// The bound tables of gui_calls.h: a DllEntry table per library, whose
// addresses are copied into the typed members in the same order.
#include "gui_calls.h"
#include <string.h>
#include <rt/win32.h>

User32Calls user32;
Gdi32Calls gdi32;
Advapi32Calls advapi32;
WinmmCalls winmm;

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
    {"MapWindowPoints", nullptr},
    {"DialogBoxIndirectParamA", nullptr}, {"SendMessageA", nullptr},
    {"PostMessageA", nullptr},     {"GetForegroundWindow", nullptr},
    {"SetForegroundWindow", nullptr}, {"IsWindow", nullptr},
    {"RegisterClassA", nullptr},   {"UnregisterClassA", nullptr},
    {"GetClassInfoA", nullptr},    {"DefDlgProcA", nullptr},
    {"SetCursor", nullptr},        {"GetClassLongA", nullptr},
    {"SetClassLongA", nullptr},    {"LoadCursorA", nullptr},
    {"GetCursorPos", nullptr},     {"SetCursorPos", nullptr},
    {"GetWindowPlacement", nullptr}, {"RedrawWindow", nullptr},
    {"ShowWindow", nullptr},       {"CreateWindowExA", nullptr},
    {"GetClassNameA", nullptr},    {"EnableWindow", nullptr},
    {"CreateIconFromResource", nullptr}, {"LookupIconIdFromDirectory", nullptr},
    {"GetDC", nullptr},            {"ReleaseDC", nullptr},
    {"GetClientRect", nullptr},
    {"IsIconic", nullptr},         {"MapDialogRect", nullptr},
    {"GetWindow", nullptr},        {"GetDlgCtrlID", nullptr},
    {"BeginDeferWindowPos", nullptr}, {"DeferWindowPos", nullptr},
    {"EndDeferWindowPos", nullptr}, {"InvalidateRect", nullptr},
    {nullptr, nullptr},
};

static DllEntry gdi32_entries[] = {
    {"CreateCompatibleDC", nullptr}, {"SelectObject", nullptr}, {"BitBlt", nullptr},
    {"DeleteDC", nullptr},           {"DeleteObject", nullptr}, {"GetObjectA", nullptr},
    {"CreateFontIndirectA", nullptr}, {"CreateDIBitmap", nullptr},
    {"GetTextExtentPoint32A", nullptr}, {"GetStockObject", nullptr},
    {nullptr, nullptr},
};

static DllEntry advapi32_entries[] = {
    {"RegOpenKeyExA", nullptr}, {"RegQueryValueExA", nullptr}, {"RegCloseKey", nullptr},
    {nullptr, nullptr},
};

static DllEntry winmm_entries[] = {
    {"sndPlaySoundA", nullptr},
    {nullptr, nullptr},
};

static_assert(sizeof user32 == (sizeof user32_entries / sizeof user32_entries[0] - 1) * sizeof(void *),
              "a member per user32 name");
static_assert(sizeof gdi32 == (sizeof gdi32_entries / sizeof gdi32_entries[0] - 1) * sizeof(void *),
              "a member per gdi32 name");
static_assert(sizeof advapi32 ==
                  (sizeof advapi32_entries / sizeof advapi32_entries[0] - 1) * sizeof(void *),
              "a member per advapi32 name");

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
