// Registry values in the runtime's style.  Apart from the string helpers:
// this is the one of them that imports advapi32, and a program that only
// converts strings or binds a library then imports kernel32 alone.
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <rt/win32.h>
#include <windows.h>

extern "C" void *registry_value_alloc(void *root, const char *key, const char *value,
                                      unsigned long *type, unsigned long *size)
{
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
