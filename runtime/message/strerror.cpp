// Texts of errno values: the runtime's negative POSIX-only codes through the
// catalogue, positive Win32 codes through the system's message tables.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/fork.h>
#include <rt/message.h>
#include <rt/win32.h>
#include <windows.h>

static const char *const negative_texts[] = {
    "641##unknown error",
    "4029##name too long",
    "0##illegal seek",
    "695##argument too large",
    "696##result too large",
    "697##no such process",
    "698##no space left on device",
    "699##directory not empty",
    "4837##interrupt",
};

enum { NEGATIVE_CODES = sizeof negative_texts / sizeof negative_texts[0] };
enum : DWORD { ERROR_BLOCK_SIZE = 1106 };

// Error codes whose texts live in the message table of another library.
struct MessageLibrary {
    DWORD first, last;
    const char *library;
};

static const MessageLibrary message_libraries[] = {
    { 2100, 2999, "netmsg.dll" },
    { 10000, 11999, "wsock32.dll" },
    { 12000, 0xFFFFFFFF, "wininet.dll" },
};

static char *system_text;   // allocated by FormatMessage, released at the next call

// A forked child has the parent's pointer, into the parent's process heap:
// it is dropped, not freed.
static void strerror_fork_reset(void) { system_text = nullptr; }

static HMODULE message_module(DWORD code)
{
    for (const MessageLibrary &m : message_libraries)
        if (code >= m.first && code <= m.last) {
            char *path = system_library_path(m.library);
            if (!path)
                return nullptr;
            HMODULE h = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
            free(path);
            return h;
        }
    return nullptr;
}

// The system's texts come in the ANSI code page; the console shows the OEM
// one.  The conversion goes through UTF-16 with kernel32 alone: user32's
// CharToOem would make every program load user32 at start, which costs
// tens of milliseconds and takes the address the shell heap wants.  The OEM
// form is written back in place when it fits (it always does for the
// single-byte code pages); otherwise the text stays as it came.
static void ansi_to_oem(char *text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return;
    wchar_t *wide = (wchar_t *)malloc((size_t)n * sizeof *wide);
    if (!wide)
        return;
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, n) == n) {
        int room = (int)strlen(text) + 1;
        int need = WideCharToMultiByte(CP_OEMCP, 0, wide, n, nullptr, 0, nullptr, nullptr);
        if (need > 0 && need <= room)
            WideCharToMultiByte(CP_OEMCP, 0, wide, n, text, room, nullptr, nullptr);
    }
    free(wide);
}

static const char BLOCK_SIZE_TEXT[] = "Unsupported block size on write, or incorrect block size on read";
static const char UNKNOWN_TEXT[] = "Unknown error";

// The system's text of a Win32 code in new LocalAlloc memory, in the OEM
// code page; null when it has none.
static char *system_message(DWORD code)
{
    HMODULE module = message_module(code);
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK |
                  (module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    char *text = nullptr;
    DWORD n = FormatMessageA(flags, module, code, 0, (LPSTR)&text, 0, nullptr);
    if (module)
        FreeLibrary(module);
    if (n == 0 || !text) {
        if (text)
            LocalFree(text);
        return nullptr;
    }
    ansi_to_oem(text);
    return text;
}

// A code below the runtime's own: "Unknown error #%x" through the catalogue.
static void unknown_negative(int code, char *out, size_t size)
{
    char format[64];
    snprintf(out, size, catalog_text_r(0, "Unknown error #%x", format, sizeof format),
             (unsigned)code);
}

extern "C" char *strerror(int code)
{
    static char unknown[64];
    if (code < 0) {
        if (code >= -NEGATIVE_CODES)
            return (char *)message_text(negative_texts[-code - 1]);
        unknown_negative(code, unknown, sizeof unknown);
        return unknown;
    }
    if (system_text) {
        LocalFree(system_text);
        system_text = nullptr;
    }
    if ((DWORD)code == ERROR_BLOCK_SIZE)
        return (char *)BLOCK_SIZE_TEXT;
    system_text = system_message((DWORD)code);
    if (!system_text)
        return (char *)UNKNOWN_TEXT;
    fork_child_reset_add(strerror_fork_reset);
    return system_text;
}

// No static state: any thread may call it.  ERANGE when the text was cut.
extern "C" int strerror_r(int code, char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return ERANGE;
    char *system = nullptr;
    char own[CATALOG_TEXT_MAX + 1];
    const char *text;
    if (code < 0 && code >= -NEGATIVE_CODES) {
        text = message_text_r(negative_texts[-code - 1], own, sizeof own);
    } else if (code < 0) {
        unknown_negative(code, own, sizeof own);
        text = own;
    } else if ((DWORD)code == ERROR_BLOCK_SIZE) {
        text = BLOCK_SIZE_TEXT;
    } else {
        system = system_message((DWORD)code);
        text = system ? system : UNKNOWN_TEXT;
    }
    size_t length = strlen(text);
    bool cut = length >= size;
    size_t n = cut ? size - 1 : length;
    memcpy(buffer, text, n);
    buffer[n] = 0;
    if (system)
        LocalFree(system);
    return cut ? ERANGE : 0;
}
