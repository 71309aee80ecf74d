// The system calls of the graphical extensions, bound at run time: sh.exe
// imports kernel32 alone, since a load-time user32 or advapi32 would take
// the address the shell heap needs for the fork (and user32 costs every
// run of the shell its start-up time under Wine).
#ifndef SHELL_GUI_GUI_CALLS_H
#define SHELL_GUI_GUI_CALLS_H

#include <windows.h>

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
};

struct Gdi32Calls {
    HDC(WINAPI *CreateCompatibleDC)(HDC);
    HGDIOBJ(WINAPI *SelectObject)(HDC, HGDIOBJ);
    BOOL(WINAPI *BitBlt)(HDC, int, int, int, int, HDC, int, int, DWORD);
    BOOL(WINAPI *DeleteDC)(HDC);
    BOOL(WINAPI *DeleteObject)(HGDIOBJ);
    int(WINAPI *GetObjectA)(HANDLE, int, LPVOID);
};

struct Advapi32Calls {
    LONG(WINAPI *RegOpenKeyExA)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
    LONG(WINAPI *RegQueryValueExA)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    LONG(WINAPI *RegCloseKey)(HKEY);
    LONG(WINAPI *RegCreateKeyExA)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                                  PHKEY, LPDWORD);
    LONG(WINAPI *RegSetValueExA)(HKEY, LPCSTR, DWORD, DWORD, const BYTE *, DWORD);
};

struct WinmmCalls {
    BOOL(WINAPI *sndPlaySoundA)(LPCSTR, UINT);
};

// The controls of gvar's and ghist's dialogs, from user32 too.
struct DialogCalls {
    LRESULT(WINAPI *SendMessageA)(HWND, UINT, WPARAM, LPARAM);
    LRESULT(WINAPI *SendDlgItemMessageA)(HWND, int, UINT, WPARAM, LPARAM);
    int(WINAPI *GetWindowTextLengthA)(HWND);
    int(WINAPI *GetWindowTextA)(HWND, LPSTR, int);
    BOOL(WINAPI *SetWindowTextA)(HWND, LPCSTR);
    BOOL(WINAPI *CheckDlgButton)(HWND, int, UINT);
    UINT(WINAPI *IsDlgButtonChecked)(HWND, int);
    HWND(WINAPI *SetFocus)(HWND);
    BOOL(WINAPI *SetForegroundWindow)(HWND);
};

extern User32Calls user32;
extern DialogCalls dialog_calls;
extern Gdi32Calls gdi32;
extern Advapi32Calls advapi32;
extern WinmmCalls winmm;

// Each binds its table on first use; false when the library or a call is
// missing (the members are then not to be used).
bool bind_user32(void);
bool bind_gdi32(void);
bool bind_advapi32(void);
bool bind_winmm(void);
// Binds user32 and the dialog calls.
bool bind_dialog_calls(void);

#endif
