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
