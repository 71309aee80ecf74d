// Registry values in the runtime's style.  advapi32 is bound on first use:
// imported, it would be loaded by every program that links the registry
// reader, the shell among them, whose heap wants the address advapi32 takes.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/win32.h>
#include <windows.h>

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
