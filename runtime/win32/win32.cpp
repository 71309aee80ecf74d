// Win32 calls in the runtime's style: new memory for results, errno from the
// system error.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/win32.h>
#include <rt/fd.h>
#include <windows.h>

extern "C" wchar_t *to_wide_alloc(const char *text)
{
    if (!text) {
        errno = EINVAL;
        return nullptr;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) {
        errno_from_win32();
        return nullptr;
    }
    wchar_t *w = (wchar_t *)malloc(n * sizeof(wchar_t));
    if (!w) {
        errno = ENOMEM;
        return nullptr;
    }
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, w, n) <= 0) {
        errno_from_win32();
        free(w);
        return nullptr;
    }
    return w;
}

extern "C" char *to_narrow_alloc(const wchar_t *text)
{
    if (!text) {
        errno = EINVAL;
        return nullptr;
    }
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        errno_from_win32();
        return nullptr;
    }
    char *s = (char *)malloc(n);
    if (!s) {
        errno = ENOMEM;
        return nullptr;
    }
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, s, n, nullptr, nullptr) <= 0) {
        errno_from_win32();
        free(s);
        return nullptr;
    }
    return s;
}

extern "C" char *expand_env_alloc(const char *text)
{
    if (!text) {
        errno = EINVAL;
        return nullptr;
    }
    DWORD n = ExpandEnvironmentStringsA(text, nullptr, 0);
    // The environment may grow between the size query and the expansion.
    for (;;) {
        if (n == 0) {
            errno_from_win32();
            return nullptr;
        }
        char *r = (char *)malloc(n + 1);
        if (!r) {
            errno = ENOMEM;
            return nullptr;
        }
        DWORD got = ExpandEnvironmentStringsA(text, r, n + 1);
        if (got != 0 && got <= n + 1) {
            r[n] = 0;
            return r;
        }
        free(r);
        if (got == 0) {
            errno_from_win32();
            return nullptr;
        }
        n = got;
    }
}

// advapi32 is bound on first use: imported, it would be loaded by every
// program that links the registry reader, the shell among them, whose heap
// wants the address advapi32 takes.
enum { REG_OPEN, REG_QUERY, REG_CLOSE };
static DllEntry registry_entries[] = {
    { "RegOpenKeyExA", nullptr }, { "RegQueryValueExA", nullptr }, { "RegCloseKey", nullptr },
    { nullptr, nullptr },
};
#define RegOpenKeyExA ((decltype(&::RegOpenKeyExA))registry_entries[REG_OPEN].address)
#define RegQueryValueExA ((decltype(&::RegQueryValueExA))registry_entries[REG_QUERY].address)
#define RegCloseKey ((decltype(&::RegCloseKey))registry_entries[REG_CLOSE].address)

extern "C" void *registry_value_alloc(void *root, const char *key, const char *value,
                                      unsigned long *type, unsigned long *size)
{
    if (!load_dll_entries("advapi32.dll", registry_entries)) {
        errno = ERROR_PROC_NOT_FOUND;
        return nullptr;
    }
    HKEY k;
    LONG rc = RegOpenKeyExA((HKEY)root, key, 0, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) {
        errno = (int)rc;
        return nullptr;
    }
    DWORD t = 0, n = 0;
    char *buf = nullptr;
    rc = RegQueryValueExA(k, value, nullptr, &t, nullptr, &n);
    // The value may grow between the size query and the read.
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        free(buf);
        // Two spare bytes: the registry does not promise a terminator, and a
        // REG_MULTI_SZ list ends in two.
        buf = (char *)malloc(n + 2);
        if (!buf) {
            RegCloseKey(k);
            errno = ENOMEM;
            return nullptr;
        }
        DWORD got = n;
        rc = RegQueryValueExA(k, value, nullptr, &t, (BYTE *)buf, &got);
        if (rc == ERROR_SUCCESS) {
            n = got;
            break;
        }
        if (rc == ERROR_MORE_DATA)
            n = got > n ? got : n + 256;
    }
    RegCloseKey(k);
    errno = (int)rc;
    if (rc != ERROR_SUCCESS) {
        free(buf);
        return nullptr;
    }
    buf[n] = 0;
    buf[n + 1] = 0;
    if (t == REG_EXPAND_SZ) {
        char *x = expand_env_alloc(buf);
        free(buf);
        if (!x)
            return nullptr;
        buf = x;
        n = (DWORD)strlen(x) + 1;
    }
    if (type)
        *type = t;
    if (size)
        *size = n;
    return buf;
}
