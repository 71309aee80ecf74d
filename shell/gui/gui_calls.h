// The system calls of the graphical extensions, bound at run time: sh.exe
// imports kernel32 alone, since a load-time user32 or advapi32 would take
// the address the shell heap needs for the fork (and user32 costs every
// run of the shell its start-up time under Wine).
#ifndef SHELL_GUI_GUI_CALLS_H
#define SHELL_GUI_GUI_CALLS_H

#include <windows.h>
#include <commdlg.h>

// The members are in the order of the names in gui_calls.cpp.
struct User32Calls {
    int(WINAPI *MessageBoxA)(HWND, LPCSTR, LPCSTR, UINT);
    BOOL(WINAPI *IsWindowVisible)(HWND);
    HWINSTA(WINAPI *GetProcessWindowStation)(void);
    BOOL(WINAPI *GetUserObjectInformationA)(HANDLE, int, PVOID, DWORD, LPDWORD);
    HWND(WINAPI *GetParent)(HWND);
    HWND(WINAPI *GetDesktopWindow)(void);
    BOOL(WINAPI *GetWindowRect)(HWND, LPRECT);
    BOOL(WINAPI *SetWindowPos)(HWND, HWND, int, int, int, int, UINT);
    LONG(WINAPI *GetWindowLongA)(HWND, int);
    LONG(WINAPI *SetWindowLongA)(HWND, int, LONG);
    BOOL(WINAPI *WinHelpA)(HWND, LPCSTR, UINT, ULONG_PTR);
    INT_PTR(WINAPI *DialogBoxParamA)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
    BOOL(WINAPI *EndDialog)(HWND, INT_PTR);
    HWND(WINAPI *GetDlgItem)(HWND, int);
    BOOL(WINAPI *SetDlgItemTextA)(HWND, int, LPCSTR);
    HBITMAP(WINAPI *LoadBitmapA)(HINSTANCE, LPCSTR);
    HDC(WINAPI *BeginPaint)(HWND, LPPAINTSTRUCT);
    BOOL(WINAPI *EndPaint)(HWND, const PAINTSTRUCT *);
    int(WINAPI *MapWindowPoints)(HWND, HWND, LPPOINT, UINT);
    LRESULT(WINAPI *SendDlgItemMessageA)(HWND, int, UINT, WPARAM, LPARAM);
    BOOL(WINAPI *CheckDlgButton)(HWND, int, UINT);
    UINT(WINAPI *IsDlgButtonChecked)(HWND, int);
    UINT(WINAPI *GetDlgItemTextA)(HWND, int, LPSTR, int);
    int(WINAPI *GetWindowTextLengthA)(HWND);
    // The console toolbar's window, its thread's loop and its dialogs.
    HWND(WINAPI *CreateWindowExA)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                                  HINSTANCE, LPVOID);
    BOOL(WINAPI *DestroyWindow)(HWND);
    ATOM(WINAPI *RegisterClassA)(const WNDCLASSA *);
    BOOL(WINAPI *UnregisterClassA)(LPCSTR, HINSTANCE);
    LRESULT(WINAPI *DefWindowProcA)(HWND, UINT, WPARAM, LPARAM);
    BOOL(WINAPI *GetMessageA)(LPMSG, HWND, UINT, UINT);
    BOOL(WINAPI *TranslateMessage)(const MSG *);
    LRESULT(WINAPI *DispatchMessageA)(const MSG *);
    void(WINAPI *PostQuitMessage)(int);
    LRESULT(WINAPI *SendMessageA)(HWND, UINT, WPARAM, LPARAM);
    BOOL(WINAPI *PostMessageA)(HWND, UINT, WPARAM, LPARAM);
    BOOL(WINAPI *EnumChildWindows)(HWND, WNDENUMPROC, LPARAM);
    BOOL(WINAPI *EnumThreadWindows)(DWORD, WNDENUMPROC, LPARAM);
    int(WINAPI *GetClassNameA)(HWND, LPSTR, int);
    BOOL(WINAPI *IsIconic)(HWND);
    BOOL(WINAPI *SetForegroundWindow)(HWND);
    HWND(WINAPI *SetFocus)(HWND);
    BOOL(WINAPI *UpdateWindow)(HWND);
    HWND(WINAPI *FindWindowA)(LPCSTR, LPCSTR);
    BOOL(WINAPI *CheckRadioButton)(HWND, int, int, int);
    BOOL(WINAPI *EnableWindow)(HWND, BOOL);
    DWORD(WINAPI *GetSysColor)(int);
    LONG(WINAPI *GetDialogBaseUnits)(void);
    BOOL(WINAPI *DrawFocusRect)(HDC, const RECT *);
    HDC(WINAPI *GetDC)(HWND);
    int(WINAPI *ReleaseDC)(HWND, HDC);
    HANDLE(WINAPI *CopyImage)(HANDLE, UINT, int, int, UINT);
    // The dlg built-in's dialog threads and window commands.
    INT_PTR(WINAPI *DialogBoxIndirectParamA)(HINSTANCE, LPCDLGTEMPLATEA, HWND, DLGPROC, LPARAM);
    HWND(WINAPI *GetForegroundWindow)(void);
    BOOL(WINAPI *IsWindow)(HWND);
    BOOL(WINAPI *GetClassInfoA)(HINSTANCE, LPCSTR, LPWNDCLASSA);
    LRESULT(WINAPI *DefDlgProcA)(HWND, UINT, WPARAM, LPARAM);
    HCURSOR(WINAPI *SetCursor)(HCURSOR);
    DWORD(WINAPI *GetClassLongA)(HWND, int);
    DWORD(WINAPI *SetClassLongA)(HWND, int, LONG);
    HCURSOR(WINAPI *LoadCursorA)(HINSTANCE, LPCSTR);
    BOOL(WINAPI *GetCursorPos)(LPPOINT);
    BOOL(WINAPI *SetCursorPos)(int, int);
    BOOL(WINAPI *GetWindowPlacement)(HWND, WINDOWPLACEMENT *);
    BOOL(WINAPI *RedrawWindow)(HWND, const RECT *, HRGN, UINT);
    BOOL(WINAPI *ShowWindow)(HWND, int);
    HICON(WINAPI *CreateIconFromResourceEx)(PBYTE, DWORD, BOOL, DWORD, int, int, UINT);
    int(WINAPI *LookupIconIdFromDirectory)(PBYTE, BOOL);
    BOOL(WINAPI *GetClientRect)(HWND, LPRECT);
    BOOL(WINAPI *MapDialogRect)(HWND, LPRECT);
    HWND(WINAPI *GetWindow)(HWND, UINT);
    int(WINAPI *GetDlgCtrlID)(HWND);
    HDWP(WINAPI *BeginDeferWindowPos)(int);
    HDWP(WINAPI *DeferWindowPos)(HDWP, HWND, HWND, int, int, int, int, UINT);
    BOOL(WINAPI *EndDeferWindowPos)(HDWP);
    BOOL(WINAPI *InvalidateRect)(HWND, const RECT *, BOOL);
    BOOL(WINAPI *DestroyIcon)(HICON);
    // The controls of gvar's and ghist's dialogs.
    int(WINAPI *GetWindowTextA)(HWND, LPSTR, int);
    BOOL(WINAPI *SetWindowTextA)(HWND, LPCSTR);
};

struct Gdi32Calls {
    HDC(WINAPI *CreateCompatibleDC)(HDC);
    HGDIOBJ(WINAPI *SelectObject)(HDC, HGDIOBJ);
    BOOL(WINAPI *BitBlt)(HDC, int, int, int, int, HDC, int, int, DWORD);
    BOOL(WINAPI *DeleteDC)(HDC);
    BOOL(WINAPI *DeleteObject)(HGDIOBJ);
    int(WINAPI *GetObjectA)(HANDLE, int, LPVOID);
    // The toolbar's image list items and user bitmaps.
    COLORREF(WINAPI *SetTextColor)(HDC, COLORREF);
    COLORREF(WINAPI *SetBkColor)(HDC, COLORREF);
    BOOL(WINAPI *ExtTextOutA)(HDC, int, int, UINT, const RECT *, LPCSTR, UINT, const INT *);
    BOOL(WINAPI *GetTextMetricsA)(HDC, LPTEXTMETRICA);
    HBITMAP(WINAPI *CreateDIBitmap)(HDC, const BITMAPINFOHEADER *, DWORD, const void *,
                                    const BITMAPINFO *, UINT);
    HFONT(WINAPI *CreateFontIndirectA)(const LOGFONTA *);
    // The dlg built-in's list boxes measure their strings.
    BOOL(WINAPI *GetTextExtentPoint32A)(HDC, LPCSTR, int, LPSIZE);
    HGDIOBJ(WINAPI *GetStockObject)(int);
};

struct Advapi32Calls {
    LONG(WINAPI *RegOpenKeyExA)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
    LONG(WINAPI *RegQueryValueExA)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    LONG(WINAPI *RegCloseKey)(HKEY);
    // The console toolbar's settings.
    LONG(WINAPI *RegCreateKeyExA)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                  const SECURITY_ATTRIBUTES *, PHKEY, LPDWORD);
    LONG(WINAPI *RegSetValueExA)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);
    LONG(WINAPI *RegDeleteValueA)(HKEY, LPCSTR);
};

struct WinmmCalls {
    BOOL(WINAPI *sndPlaySoundA)(LPCSTR, UINT);
};

struct Comdlg32Calls {
    BOOL(WINAPI *GetOpenFileNameA)(LPOPENFILENAMEA);
};

extern User32Calls user32;
extern Gdi32Calls gdi32;
extern Advapi32Calls advapi32;
extern WinmmCalls winmm;
extern Comdlg32Calls comdlg32;

// Each binds its table on first use; false when the library or a call is
// missing (the members are then not to be used).
bool bind_user32(void);
bool bind_gdi32(void);
bool bind_advapi32(void);
bool bind_winmm(void);
bool bind_comdlg32(void);

#endif
