// The test network library: entry point, buffer release, and what every
// call shares.
#include "fakenet.h"

static Store the_store;

Store *open_store(void)
{
    store_free(&the_store);
    return store_load(&the_store) ? &the_store : nullptr;
}

DWORD commit_store(Store *store)
{
    return store_save(store) ? NERR_Success : ERROR_WRITE_FAULT;
}

const WCHAR *account_part(const WCHAR *name)
{
    const WCHAR *part = name;
    for (const WCHAR *p = name; p && *p; p++)
        if (*p == '\\')
            part = p + 1;
    return part;
}

DWORD check_server(Store *store, const WCHAR *server)
{
    if (!server || !*server)
        return NERR_Success;
    const WCHAR *name = server;
    while (*name == '\\')
        name++;
    return store_find(store, REC_COMPUTER, name) ? NERR_Success : ERROR_BAD_NETPATH;
}

FAKE_API NET_API_STATUS WINAPI NetApiBufferFree(LPVOID buffer)
{
    fake_free(buffer);
    return NERR_Success;
}

// With ZQV_NETAPI_LEAKS naming a file, the count of buffers never freed
// is appended to it when the process ends.
static void report_live_buffers(void)
{
    WCHAR path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"ZQV_NETAPI_LEAKS", path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return;
    HANDLE h = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    char text[16];
    int at = sizeof text;
    text[--at] = '\n';
    DWORD live = (DWORD)live_buffers;
    do {
        text[--at] = (char)('0' + live % 10);
        live /= 10;
    } while (live);
    DWORD wrote;
    WriteFile(h, text + at, sizeof text - at, &wrote, nullptr);
    CloseHandle(h);
}

extern "C" BOOL WINAPI fakenet_entry(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH)
        report_live_buffers();
    return TRUE;
}
