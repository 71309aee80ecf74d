// The About box: the picture, and the product line and version line from
// the registry when it holds them.
#include "gui.h"
#include "gui_calls.h"
#include "resource.h"
#include <string.h>

static const char VERSION_KEY[] = "SOFTWARE\\Dalvane\\Tamblet\\CurrentVersion";
enum { DESCRIPTION_MAX = 256, CSD_VERSION_MAX = 2 };

static HBITMAP about_picture;

// A value of at most `size` - 1 bytes into a buffer of `size` that always
// ends in a NUL, whether the registry holds the text with one or without.
// The whole buffer is offered: a string stored without its NUL may still
// be handed back with one (Wine adds it, and refuses a buffer without room
// for it), so the room is judged on the data before that NUL.
static bool read_value(HKEY key, const char *name, void *out, DWORD size)
{
    DWORD got = size;
    char *bytes = (char *)out;
    memset(out, 0, size);
    if (advapi32.RegQueryValueExA(key, name, nullptr, nullptr, (BYTE *)out, &got) != ERROR_SUCCESS)
        return false;
    if (got > 0 && bytes[got - 1] == 0)
        got--;
    if (got > size - 1)
        return false;
    bytes[got] = 0;
    return true;
}

static void fill_from_registry(HWND dialog)
{
    HKEY key;
    if (!bind_advapi32() ||
        advapi32.RegOpenKeyExA(HKEY_LOCAL_MACHINE, VERSION_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    unsigned char major[5], minor[5];
    char csd[CSD_VERSION_MAX + 1], description[DESCRIPTION_MAX + 1];
    if (read_value(key, "MajorVersion", major, sizeof major) &&
        read_value(key, "MinorVersion", minor, sizeof minor) &&
        read_value(key, "CSDVersion", csd, sizeof csd)) {
        char version[32] = "Version ";
        size_t n = strlen(version);
        version[n++] = (char)(major[0] + '0');
        version[n++] = '.';
        version[n++] = (char)(minor[0] + '0');
        version[n] = 0;
        strcat(version, csd);
        user32.SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, version);
    }
    if (read_value(key, "Description", description, sizeof description))
        user32.SetDlgItemTextA(dialog, IDC_ABOUT_PRODUCT, description);
    advapi32.RegCloseKey(key);
}

static void paint_picture(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = user32.BeginPaint(dialog, &paint);
    RECT frame;
    BITMAP size;
    if (about_picture && user32.GetWindowRect(user32.GetDlgItem(dialog, IDC_ABOUT_PICTURE), &frame) &&
        gdi32.GetObjectA(about_picture, sizeof size, &size)) {
        user32.MapWindowPoints(nullptr, dialog, (POINT *)&frame, 2);
        HDC source = gdi32.CreateCompatibleDC(dc);
        HGDIOBJ old = gdi32.SelectObject(source, about_picture);
        gdi32.BitBlt(dc, frame.left, frame.top, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        gdi32.SelectObject(source, old);
        gdi32.DeleteDC(source);
    }
    user32.EndPaint(dialog, &paint);
}

static void end_about(HWND dialog)
{
    user32.EndDialog(dialog, 0);
    if (about_picture)
        gdi32.DeleteObject(about_picture);
    about_picture = nullptr;
}

static INT_PTR CALLBACK about_procedure(HWND dialog, UINT message, WPARAM wp, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        centre_window(dialog);
        about_picture = user32.LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ABOUT));
        // Synchronous, and silent when the file is missing.
        if (bind_winmm())
            winmm.sndPlaySoundA("tada.wav", SND_SYNC | SND_NODEFAULT);
        fill_from_registry(dialog);
        return TRUE;
    case WM_PAINT:
        paint_picture(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            end_about(dialog);
        return TRUE;
    case WM_CLOSE:
        end_about(dialog);
        return TRUE;
    }
    return FALSE;
}

void show_about(GuiWindow owner)
{
    if (bind_user32() && bind_gdi32())
        user32.DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), owner,
                               about_procedure, 0);
}
