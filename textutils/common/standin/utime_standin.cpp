// Stand-in for utime until the file-operations module lands.
#include <windows.h>
#include <sys/types.h>

struct utimbuf {
    time_t actime;
    time_t modtime;
};

static FILETIME to_filetime(time_t t)
{
    // 100-ns ticks since 1601.
    unsigned long long v = ((unsigned long long)(unsigned long)t + 11644473600ull) * 10000000ull;
    FILETIME f = { (DWORD)v, (DWORD)(v >> 32) };
    return f;
}

extern "C" int utime(const char *path, const struct utimbuf *times)
{
    HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    FILETIME a, m;
    if (times) {
        a = to_filetime(times->actime);
        m = to_filetime(times->modtime);
    } else {
        GetSystemTimeAsFileTime(&a);
        m = a;
    }
    BOOL ok = SetFileTime(h, nullptr, &a, &m);
    CloseHandle(h);
    return ok ? 0 : -1;
}
